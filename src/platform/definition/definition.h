#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/definition/definition_reader.h"
#include "platform/definition/unknown_keys.h"
#include "platform/record.h"
#include "runtime/answer_recorder.h"
#include "runtime/context.h"

namespace plyx::platform {

namespace definition_detail {

template <DeclaredRecord Record>
Record decode(const nlohmann::json& document, std::optional<std::string_view> wrapperKey) {
  Record record{};
  try {
    const nlohmann::json* content = &document;
    if (wrapperKey && document.is_object()) {
      content = DefinitionDecoding::find(document, *wrapperKey);
    } else if (wrapperKey && !document.is_null()) {
      record_detail::throwWrongType("object", document);
    }
    if (content) decodeRecord<DefinitionDecoding>(*content, record);
  } catch (const nlohmann::json::exception& e) {
    throw DefinitionError(DefinitionError::Stage::Decode, e.what());
  }
  return record;
}

}  // namespace definition_detail

/// Decodes definition text (YAML) into a record with the rules of DefinitionDecoding: keys
/// that no field takes are ignored, an absent key or a null leaves the member's default,
/// text where a number or boolean is expected fails. Throws DefinitionError (Decode).
template <DeclaredRecord Record>
Record parseDefinition(std::string_view yaml) {
  return definition_detail::decode<Record>(definitionJson(yaml), std::nullopt);
}

/// As above for a definition wrapped in one top-level key (such as "app"): the record is
/// decoded from that key's value, found like a field's key; other top-level keys are
/// ignored, and without the key the record keeps its defaults. A document that is not a
/// mapping fails to decode.
template <DeclaredRecord Record>
Record parseDefinition(std::string_view yaml, std::string_view wrapperKey) {
  return definition_detail::decode<Record>(definitionJson(yaml), wrapperKey);
}

/// Reads a definition file into a record as parseDefinition does. Throws DefinitionError:
/// Read when the file cannot be read, Decode when its content does not fit.
template <DeclaredRecord Record>
Record readDefinition(const std::string& path) {
  return parseDefinition<Record>(readDefinitionText(path));
}

/// Reads a wrapped definition file (see the wrapped parseDefinition).
template <DeclaredRecord Record>
Record readDefinition(const std::string& path, std::string_view wrapperKey) {
  return parseDefinition<Record>(readDefinitionText(path), wrapperKey);
}

/// The wrapped parseDefinition of `yaml`, the text of the file `path`, for the run in `ctx`:
/// a dry run, which is there to show what a change would do, also reports each key of the
/// file that no record declares (reportUnknownKeys) on the run's standard error.
template <DeclaredRecord Record>
Record parseDefinitionFile(const runtime::Context& ctx, const std::string& path,
                           std::string_view yaml, std::string_view wrapperKey) {
  Record record = parseDefinition<Record>(yaml, wrapperKey);
  if (runtime::isDryRun(ctx))
    reportUnknownKeys(ctx.err, path, yaml, keySchema<Record>(), wrapperKey);
  return record;
}

/// Reads a wrapped definition file for the run in `ctx` (see parseDefinitionFile).
template <DeclaredRecord Record>
Record readDefinition(const runtime::Context& ctx, const std::string& path,
                      std::string_view wrapperKey) {
  return parseDefinitionFile<Record>(ctx, path, readDefinitionText(path), wrapperKey);
}

}  // namespace plyx::platform
