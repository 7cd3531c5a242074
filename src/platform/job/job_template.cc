/*
 * Holds a sample job definition in English and in Chinese and returns one of them by language tag.
 * The two texts have the same keys and values and differ only in their comments. The returned
 * reference is to a namespace-scope string that lives for the whole program.
 */
#include "platform/job/job_template.h"

namespace plyx::platform {
namespace {

// The sample job has two tasks, "app1-1" and "app2-1". The second task's input refers to the first
// task's output as "${app1-1.output-dir}", showing how one task feeds another. Each trailing
// comment states the allowed length, characters, range or default of its key, such as priority 0-9
// (default 0) and timeout 1-144000 minutes (default 1440). The comment column is aligned with
// spaces, so edits to a value should keep the alignment. Quoting with single quotes keeps values
// such as '0.1C' and '0' as YAML strings.
const std::string kEnglishJobTemplate =
    R"(# For details, see Job Management &gt; Creating a Job in the API document.
job:
  name: 'demo-job'                          # 1-63 characters: letters, digits and "-"
  labels:                                   # 0-5 labels of at most 32 characters: letters, Chinese characters, digits, spaces, "_" and "-", not starting or ending with a space
    - labelA
    - labelB
  description: 'description'                # 0-255 characters
  tool_type: 'workflow'                     # "app" or "workflow"; app needs tool_id, workflow needs workflow_id
  tool_id: 'tool-id'                        # the component's ID; only workflows for now; 1-135 letters and digits;
                                            # either {workflow name}::{workflow version}::{source project name} or a plain ID
  priority: 0                               # 0-9, 0 is the lowest; default 0
  timeout: 1440                             # 1-144000 minutes; default 1440
  output_dir: ''                            # empty: a folder named after the job in the workflow's working folder; otherwise it
                                            # begins with "/" and does not end with one, has no doubled "/", none of \ : ; * ? < " > |,
                                            # and no folder name beginning or ending with "-", ".", "/" or a space
  workflow_id: 'demo-workflow::1.0.0::demo-project' # as tool_id
  io_acc_id: ''                             # empty: no I/O acceleration; an accelerator's ID: that accelerator;
                                            # local_disk: local disk acceleration; auto_schedule: shared file system accelerators picked automatically
  node_labels:                              # 0 or 1 label per compute node of at most 56 characters: letters, digits, "_", "-" and ".";
    - health.label                          # starts and ends with a letter or digit
  tasks:
    - task_name: 'app1-1'                   # 1-32 characters: letters, digits, "-" and "_"; starts with a letter, ends with a letter or digit;
                                            # the name of a task of the workflow
      io_acc_type: ''                       # the task's I/O accelerator type: ZAV or YRK; empty for none
      inputs:
        - name: 'input-dir'                 # the name of an input parameter of the task's app
          values:
            - 'demo-project:/input'
      resources:                            # unset values are taken from the workflow, then from the app
        cpu: '0.1C'                         # 0.1 to 128 CPUs with one decimal place
        memory: '0.1G'                      # 0.1 to 512 GB with one decimal place
        gpu_type: ''                        # empty, GPU or Zel5
        gpu: '0'                            # an integer 0 to 16; for Zel5 one of 0, 1, 2, 4, 8
    - task_name: 'app2-1'
      io_acc_type: ''
      inputs:
        - name: 'input-dir'
          values:
            - '${app1-1.output-dir}'        # the output of the first task
      resources:
        cpu: '0.1C'
        memory: '0.1G'
        gpu_type: ''
        gpu: '0'
)";

// The Chinese counterpart of the English template, with the same keys and values. Here tool_id
// comes before tool_type. When a field or rule changes, both texts need the same change to stay in
// step.
const std::string kChineseJobTemplate =
    R"(# 字段说明请参考平台 API 文档中的“作业管理 > 创建作业”章节
job:
  name: 'demo-job'                          # 1-63个字符：字母、数字和“-”
  labels:                                   # 0-5个标签，每个最多32个字符：字母、中文、数字、空格、“_”和“-”，不能以空格开头或结尾
    - labelA
    - labelB
  description: 'description'                # 0-255个字符
  tool_id: 'tool-id'                        # 组件ID；目前只支持工作流；1-135个字母和数字；
                                            # 可以是{工作流名称}::{工作流版本}::{来源项目名称}，也可以是ID
  tool_type: 'workflow'                     # app或workflow；app需要tool_id，workflow需要workflow_id
  priority: 0                               # 0-9，0最低；默认0
  timeout: 1440                             # 1-144000分钟；默认1440
  output_dir: ''                            # 为空时为工作流工作目录下以作业命名的目录；否则以“/”开头且不以“/”结尾，不能有连续的“/”，
                                            # 不能包含\ : ; * ? < " > |，目录名不能以“-”、“.”、“/”或空格开头或结尾
  workflow_id: 'demo-workflow::1.0.0::demo-project' # 同tool_id
  io_acc_id: ''                             # 为空：不使用I/O加速；加速器ID：使用该加速器；
                                            # local_disk：本地盘加速；auto_schedule：自动选择共享文件系统加速器
  node_labels:                              # 每个计算节点0或1个标签，最多56个字符：字母、数字、“_”、“-”和“.”；
    - health.label                          # 以字母或数字开头和结尾
  tasks:
    - task_name: 'app1-1'                   # 1-32个字符：字母、数字、“-”和“_”；以字母开头，以字母或数字结尾；
                                            # 必须是工作流中已有子任务的名称
      io_acc_type: ''                       # 子任务的I/O加速器类型：ZAV或YRK；为空表示不使用
      inputs:
        - name: 'input-dir'                 # 子任务应用的输入参数名称
          values:
            - 'demo-project:/input'
      resources:                            # 未设置的值依次继承工作流和应用的值
        cpu: '0.1C'                         # 0.1到128个CPU，一位小数
        memory: '0.1G'                      # 0.1到512 GB，一位小数
        gpu_type: ''                        # 为空、GPU或Zel5
        gpu: '0'                            # 0到16的整数；Zel5只能为0、1、2、4、8
    - task_name: 'app2-1'
      io_acc_type: ''
      inputs:
        - name: 'input-dir'
          values:
            - '${app1-1.output-dir}'        # 第一个子任务的输出
      resources:
        cpu: '0.1C'
        memory: '0.1G'
        gpu_type: ''
        gpu: '0'
)";

}  // namespace

// Only the exact tag "zh_cn" selects Chinese. Any other tag, including "zh_CN" or an empty one,
// gives the English template.
const std::string& jobTemplate(const std::string& languageTag) {
  return languageTag == "zh_cn" ? kChineseJobTemplate : kEnglishJobTemplate;
}

}  // namespace plyx::platform
