/*
 * Supplies the sample app definition file offered to users in English or Chinese. Both texts use
 * the YAML layout that AppYaml reads: the "app" key, then the fields of AppYamlContent except id
 * and source_project_name. Each line carries a trailing comment giving that field's limits.
 */
#include "platform/app/app_template.h"

namespace plyx::platform {
namespace {

// A raw string literal, so the quotes, "#" comments and indentation reach the user exactly as
// written. The inline comments start at one column, and a comment that wraps continues on its own
// line at that column (under gpu and pattern). Values are single-quoted text where the records
// hold text, as for the resource quotas. The first input shows a DIRECTORY with concurrent and a
// default value. The second shows an ENUM whose default is one of its enum options. There is one
// output.
const std::string kEnglishAppTemplate = R"(app:
  name: 'demo-app'                        # 1-56 characters: letters, digits, "-" and "_"; starts with a letter, ends with a letter or digit; cannot change after creation
  version: '1.0.0'                        # 1-24 characters: letters, digits and "-"; starts and ends with a letter or digit; cannot change after creation
  summary: 'summary'                      # 0-128 characters
  description: 'description'              # 0-65535 characters
  labels:                                 # 0-5 labels of at most 32 characters: letters, Chinese characters, digits, spaces, "_" and "-", not starting or ending with a space
    - labelA
    - labelB
  image: 'brenno-test-01/busybox:latest'  # 5-255 characters, no Chinese characters, in the form {project-name}/{image-repo}:{image-tag}
  commands:                               # at most 300 lines of at most 256 characters, no Chinese characters
    - 'echo kestrune;'
  node_labels:                            # 0 or 1 label of at most 56 characters: letters, digits, "_", "-" and "."; starts and ends with a letter or digit
    - health.label
  resources:                              # the resource quota of the app
    cpu_type: 'X86'                       # CPU architecture; blank means X86
    cpu: '0.1C'                           # CPUs with unit C, 0.1 to 128, one decimal place; blank means 1C
    memory: '0.1G'                        # memory with unit G, 0.1 to 512, one decimal place; blank means 1G
    gpu_type: ''                          # accelerator architecture: empty, GPU or Zel5
    gpu: '0'                              # accelerators, an integer 0 to 16; for Zel5 only 0, 1, 2, 4 or 8;
                                          # blank means 0
  inputs:                                 # input parameters
    - name: 'input-dir'                   # unique in the app; 1-32 characters: lowercase letters, digits and "-"; starts with a lowercase letter, ends with a lowercase letter or digit
      type: DIRECTORY                     # STRING, FILE, DIRECTORY or ENUM
      pattern: '*.fastq'                  # 0-64 characters: for STRING a content match such as .fastq, for FILE the file extension,
                                          # for ENUM a reminder to choose from enum, for DIRECTORY a free hint
      required: true                      # whether the parameter must be given
      concurrent: vars_iter               # vars_iter runs the app concurrently over the values; leave it out for no concurrency
      description: ''                     # 0-255 characters
      values:                             # the default value: at most one, checked by type; a DIRECTORY in the form {project-name}:{path}
        - 'brenno-test-01:/test'
    - name: 'input-enum'                  # unique in the app
      type: ENUM                          # STRING, FILE, DIRECTORY or ENUM
      pattern: ''                         # 0-64 characters
      required: true                      # whether the parameter must be given
      description: ''                     # 0-255 characters
      enum:                               # the allowed values; needed when the type is ENUM
        - test
        - test2
      values:                             # the default value, one of the enum options
        - test
  outputs:                                # output parameters
    - name: 'output-dir'                  # unique in the app
      type: DIRECTORY                     # STRING, FILE, DIRECTORY or ENUM
      pattern: '*'                        # 0-64 characters
      required: true                      # whether the parameter must be given
      description: ''                     # 0-255 characters
      values:                             # the default value
        - '/output'
)";

// Carries the same keys and sample values in the same order as the English text, plus an opening
// comment line. A change to one template has to be made in the other by hand.
const std::string kChineseAppTemplate = R"(# 字段说明请参考平台 API 文档中的“创建应用”章节
app:
  name: 'demo-app'                        # 1-56个字符：字母、数字、“-”和“_”；以字母开头，以字母或数字结尾；创建后不可修改
  version: '1.0.0'                        # 1-24个字符：字母、数字和“-”；以字母或数字开头和结尾；创建后不可修改
  summary: 'summary'                      # 0-128个字符
  description: 'description'              # 0-65535个字符
  labels:                                 # 0-5个标签，每个最多32个字符：字母、中文、数字、空格、“_”和“-”，不能以空格开头或结尾
    - labelA
    - labelB
  image: 'brenno-test-01/busybox:latest'  # 5-255个字符，不能包含中文
  commands:                               # 最多300行，每行最多256个字符，不能包含中文
    - 'echo kestrune;'
  node_labels:                            # 0或1个标签，最多56个字符：字母、数字、“_”、“-”和“.”；以字母或数字开头和结尾
    - health.label
  resources:                              # 应用的资源配额
    cpu_type: 'X86'                       # CPU架构；为空表示X86
    cpu: '0.1C'                           # CPU核数，单位C，0.1到128，一位小数；为空表示1C
    memory: '0.1G'                        # 内存，单位G，0.1到512，一位小数；为空表示1G
    gpu_type: ''                          # 加速卡架构：为空、GPU或Zel5
    gpu: '0'                              # 加速卡数量，0到16的整数；Zel5只能为0、1、2、4或8；
                                          # 为空表示0
  inputs:                                 # 输入参数
    - name: 'input-dir'                   # 应用内唯一；1-32个字符：小写字母、数字和“-”；以小写字母开头，以小写字母或数字结尾
      type: DIRECTORY                     # STRING、FILE、DIRECTORY或ENUM
      pattern: '*.fastq'                  # 0-64个字符：STRING为内容匹配（如.fastq），FILE为文件扩展名，
                                          # ENUM为从enum中选择的提示，DIRECTORY为任意提示
      required: true                      # 是否必填
      concurrent: vars_iter               # vars_iter表示按取值并发运行；不填表示不并发
      description: ''                     # 0-255个字符
      values:                             # 默认值：最多一个，按类型校验；DIRECTORY格式为{project-name}:{path}
        - 'brenno-test-01:/test'
    - name: 'input-enum'                  # 应用内唯一
      type: ENUM                          # STRING、FILE、DIRECTORY或ENUM
      pattern: ''                         # 0-64个字符
      required: true                      # 是否必填
      description: ''                     # 0-255个字符
      enum:                               # 可选值；类型为ENUM时必填
        - test
        - test2
      values:                             # 默认值，必须是enum中的一个
        - test
  outputs:                                # 输出参数
    - name: 'output-dir'                  # 应用内唯一
      type: DIRECTORY                     # STRING、FILE、DIRECTORY或ENUM
      pattern: '*'                        # 0-64个字符
      required: true                      # 是否必填
      description: ''                     # 0-255个字符
      values:                             # 默认值
        - '/output'
)";

}  // namespace

// Only the exact tag "zh_cn" selects Chinese; any other tag, including "zh_CN" or "", gets
// English. The returned reference is to a namespace-scope string built at static initialisation,
// so calling this from another file's static initialiser may find it not yet built.
const std::string& appTemplate(const std::string& languageTag) {
  return languageTag == "zh_cn" ? kChineseAppTemplate : kEnglishAppTemplate;
}

}  // namespace plyx::platform
