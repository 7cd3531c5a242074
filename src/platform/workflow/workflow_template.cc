/*
 * Holds two sample workflow definition files, one with English comments and one with Chinese, and
 * picks one by language tag. Both are YAML under the key "workflow", with the same fields, tasks
 * and values apart from the display names. The comment after each value gives its limits for the
 * reader; nothing in this code checks them.
 */
#include "platform/workflow/workflow_template.h"

namespace plyx::platform {
namespace {

// The first task names its app by name, version and source project; the second uses name and
// version only, which means an app of the current project. The second task's input value
// "${app1-1.output-dir}" takes an output of the first task, so app1-2 runs only after app1-1.
// Versions and resource values are single-quoted so YAML reads them as strings, matching the text
// members of WorkflowYamlContent, WorkflowYamlTask and WorkflowResources. The output_dir keys are
// left without a value.
const std::string kEnglishWorkflow = R"(workflow:
  name: 'demo-workflow'                          # 1-56 characters: letters, digits, "-" and "_"; starts with a letter, ends with a letter or digit; cannot change after creation
  version: '1.0.0'                               # 1-24 characters: letters, digits and "-"; starts and ends with a letter or digit; cannot change after creation
  summary: 'summary'                             # 0-128 characters
  description: 'description'                     # 0-65535 characters
  labels:                                        # 0-5 labels of at most 32 characters: letters, Chinese characters, digits, spaces, "_" and "-", not starting or ending with a space
    - labelA
    - labelB
  timeout: 1440                                  # minutes, 1 to 144000; the platform's default is 1440
  output_dir:                                    # the workflow's working folder; empty means the root; otherwise an output path (see below)
  tasks:                                         # 1-128 tasks
    - task_name: app1-1                          # 1-32 characters: letters, digits, "-" and "_"; starts with a letter, ends with a letter or digit
      app_id: 'demo-app::1.0.0::brenno-test-01'  # 1-135 characters, no Chinese characters: the app's id, or {app_name}::{app_version}::{src_project_name},
                                                 # or {app_name}::{app_version} for an app of the current project
      display_name: 'Step 1'                     # at most 64 characters
      resources:                                 # the task's resources; a blank value takes the app's
        cpu: '0.1C'                              # CPUs with unit C, 0.1 to 128, one decimal place
        memory: '0.1G'                           # memory with unit G, 0.1 to 512, one decimal place
        gpu_type: ''                             # accelerator architecture: empty, GPU or Zel5
        gpu: '0'                                 # accelerators, an integer 0 to 16; for Zel5 only 0, 1, 2, 4 or 8
      output_dir:                                # the task's output folder, an output path: starts with "/" and does not end with "/", no "//",
                                                 # none of \ : ; * ? < " > |, no folder name starting or ending with "-", ".", "/" or a space
      inputs:                                    # values for input parameters of the task's app
       - name: 'input-dir'                       # an input name of the task's app
         values:                                 # values checked by the parameter's type; a DIRECTORY in the form {project-name}:{path}
         - 'brenno-test-01:/test'
    - task_name: app1-2                          # 1-32 characters
      app_id: 'demo-app::1.0.0'                  # the app of the current project with this name and version
      display_name: 'Step 2'                     # at most 64 characters
      resources:                                 # the task's resources; a blank value takes the app's
        cpu: '0.1C'                              # CPUs with unit C
        memory: '0.1G'                           # memory with unit G
        gpu_type: ''                             # empty, GPU or Zel5
        gpu: '0'                                 # accelerators
      output_dir:                                # the task's output folder, an output path
      inputs:                                    # values for input parameters of the task's app
       - name: 'input-dir'                       # an input name of the task's app
         values:                                 # ${task_name.output_name} links the tasks: app1-2 runs only after app1-1 has succeeded
         - '${app1-1.output-dir}'
)";

// This is the same definition as kEnglishWorkflow, with its comments in Chinese, Chinese display
// names, and an extra comment line before the "workflow" key. A YAML comment there does not change
// what decodes.
const std::string kChineseWorkflow = R"(# 字段说明请参考平台 API 文档中的“创建工作流”章节
workflow:
  name: 'demo-workflow'                          # 1-56个字符：字母、数字、“-”和“_”；以字母开头，以字母或数字结尾；创建后不可修改
  version: '1.0.0'                               # 1-24个字符：字母、数字和“-”；以字母或数字开头和结尾；创建后不可修改
  summary: 'summary'                             # 0-128个字符
  description: 'description'                     # 0-65535个字符
  labels:                                        # 0-5个标签，每个最多32个字符：字母、中文、数字、空格、“_”和“-”，不能以空格开头或结尾
    - labelA
    - labelB
  timeout: 1440                                  # 超时时间（分钟），1到144000；平台默认1440
  output_dir:                                    # 工作流的工作目录；为空表示根目录；否则为输出路径（见下）
  tasks:                                         # 1-128个任务
    - task_name: app1-1                          # 1-32个字符：字母、数字、“-”和“_”；以字母开头，以字母或数字结尾
      app_id: 'demo-app::1.0.0::brenno-test-01'  # 1-135个字符，不能包含中文：应用ID，或{app_name}::{app_version}::{src_project_name}，
                                                 # 当前项目的应用也可写作{app_name}::{app_version}
      display_name: '步骤 1'                     # 最多64个字符
      resources:                                 # 任务的资源；为空表示使用应用的值
        cpu: '0.1C'                              # CPU核数，单位C，0.1到128，一位小数
        memory: '0.1G'                           # 内存，单位G，0.1到512，一位小数
        gpu_type: ''                             # 加速卡架构：为空、GPU或Zel5
        gpu: '0'                                 # 加速卡数量，0到16的整数；Zel5只能为0、1、2、4或8
      output_dir:                                # 任务的输出目录，输出路径：以“/”开头且不以“/”结尾，不能有连续的“/”，
                                                 # 不能包含 \ : ; * ? < " > |，目录名不能以“-”、“.”、“/”或空格开头或结尾
      inputs:                                    # 任务所用应用的输入参数取值
       - name: 'input-dir'                       # 任务所用应用的输入参数名
         values:                                 # 按参数类型校验的取值；DIRECTORY格式为{project-name}:{path}
         - 'brenno-test-01:/test'
    - task_name: app1-2                          # 1-32个字符
      app_id: 'demo-app::1.0.0'                  # 当前项目中该名称和版本的应用
      display_name: '步骤 2'                     # 最多64个字符
      resources:                                 # 任务的资源；为空表示使用应用的值
        cpu: '0.1C'                              # CPU核数，单位C
        memory: '0.1G'                           # 内存，单位G
        gpu_type: ''                             # 为空、GPU或Zel5
        gpu: '0'                                 # 加速卡数量
      output_dir:                                # 任务的输出目录，输出路径
      inputs:                                    # 任务所用应用的输入参数取值
       - name: 'input-dir'                       # 任务所用应用的输入参数名
         values:                                 # ${task_name.output_name}表示任务依赖：app1-1成功后才运行app1-2
         - '${app1-1.output-dir}'
)";

}  // namespace

// Only the exact tag "zh_cn" selects the Chinese template; any other tag, including "zh_CN" or an
// empty one, gets the English one. The returned reference points to a namespace-scope string, so
// it stays valid for the whole program and callers need not copy it.
const std::string& workflowTemplate(const std::string& languageTag) {
  return languageTag == "zh_cn" ? kChineseWorkflow : kEnglishWorkflow;
}

}  // namespace plyx::platform
