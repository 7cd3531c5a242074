/*
 * Keeps each project's image catalogue as one JSON array in a SeededValue. That array starts from
 * the state member "images" and is shared, through a shared_ptr, by every catalogue handler. Each
 * handler first resolves the project with projectOrReply, validates any body, and only then reads
 * or edits the array inside images.with. Entries are found by project id and image id, or, when
 * registering or importing, by project, name and source project name. Every failure has already
 * been answered by the time a handler returns early.
 */
#include "emulator/image_routes.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "emulator/project_items.h"
#include "emulator/replies.h"
#include "emulator/route_checks.h"
#include "emulator/seeded_value.h"
#include "emulator/time_text.h"

namespace emulator {
namespace {

using nlohmann::json;

// A login command no registry accepts, for states that name none.
constexpr const char* kDefaultLoginCommand =
    "docker login -u emulator-user -p emulator-password registry.invalid";

// Formats the current wall time as RFC 3339 UTC; used for all catalogue create and update stamps.
std::string catalogueTimeNow() {
  return formatRfc3339Utc(std::chrono::system_clock::now());
}

// A linear search that must match both the owning project and the id. A missing member reads as
// "", so an entry without an id never matches a non-empty id.
json* findImage(json& all, const std::string& projectId, const std::string& imageId) {
  for (auto& image : all) {
    if (image.value("project_id", "") == projectId && image.value("id", "") == imageId)
      return &image;
  }
  return nullptr;
}

/// The image `imageId` of the project; answers 404 and gives nothing when there is none.
json* imageOrReply(json& all, const std::string& projectId, const std::string& imageId,
                   httplib::Response& response) {
  // On a miss this has already answered 404, so the caller must only return when it gets nullptr.
  json* image = findImage(all, projectId, imageId);
  if (image == nullptr) {
    replyPlatformError(response, 404, "KS.0404", "image " + imageId + " does not exist");
  }
  return image;
}

/// The project's entry for `name` from `source`, made when missing.
json& catalogueEntry(json& all, const std::string& projectId, const std::string& name,
                     const std::string& source) {
  // An entry is identified by the triple of project, name and source project name, so the same
  // name imported from two sources gives two entries.
  for (auto& image : all) {
    if (image.value("project_id", "") == projectId && image.value("name", "") == name &&
        image.value("source_project_name", "") == source) {
      return image;
    }
  }
  // The new entry starts with empty type, chip_type and description and no tags. Its two time
  // stamps are read from the clock separately.
  all.push_back({{"id", unusedId(all, "img-")},
                 {"project_id", projectId},
                 {"name", name},
                 {"type", ""},
                 {"chip_type", ""},
                 {"description", ""},
                 {"source_project_name", source},
                 {"create_time", catalogueTimeNow()},
                 {"update_time", catalogueTimeNow()},
                 {"tags", json::array()}});
  // The reference stays valid only until the array grows again, because a later push_back may move
  // its elements.
  return all.back();
}

void putTag(json& image, const json& tag) {
  // A missing or non-array "tags" member is reset to an empty array before searching.
  auto& tags = image["tags"];
  if (!tags.is_array()) tags = json::array();
  for (auto& existing : tags) {
    // A tag with the same name is replaced in place, and the function returns early, so
    // update_time is refreshed only when a new tag is appended.
    if (existing.value("tag", "") == tag.value("tag", "")) {
      existing = tag;
      return;
    }
  }
  tags.push_back(tag);
  image["update_time"] = catalogueTimeNow();
}

void copyChanges(const json& body, json& image) {
  for (const char* key : {"description", "type", "chip_type"}) {
    // An empty value, as textMember gives it, leaves the member unchanged, so these routes cannot
    // clear a field.
    const std::string value = textMember(body, key);
    if (!value.empty()) image[key] = value;
  }
}

// The project is both owner and source here. Registering an existing name again reuses its entry,
// overwrites its non-empty fields, and adds or replaces the tag with size 0.
void registerImage(Backend& backend, SeededValue& images, const Call& call,
                   httplib::Response& response) {
  const auto project = projectOrReply(backend, call.params.at(1), response);
  if (!project) return;
  const auto body = objectBody(call, response);
  if (!body) return;
  const std::string name = textMember(*body, "name");
  const std::string tag = textMember(*body, "tag");
  if (name.empty() || tag.empty()) {
    replyPlatformError(response, 400, "KS.0400", "an image needs a name and a tag");
    return;
  }
  images.with([&](json& all) {
    json& image = catalogueEntry(all, project->id, name, project->name);
    copyChanges(*body, image);
    putTag(image, {{"tag", tag},
                   {"size", 0},
                   {"create_time", catalogueTimeNow()},
                   {"update_time", catalogueTimeNow()}});
    // Answers 201 with the id, whether the entry was just made or already existed.
    replyJson(response, 201, json{{"id", image["id"]}});
  });
}

// Filters the catalogue by exact match on the "name" and "type" query values and does not page;
// "count" is the number listed.
void listImages(Backend& backend, SeededValue& images, const Call& call,
                httplib::Response& response) {
  const auto project = projectOrReply(backend, call.params.at(1), response);
  if (!project) return;
  images.with([&](json& all) {
    json listed = json::array();
    for (const auto& image : all) {
      if (image.value("project_id", "") != project->id) continue;
      bool wanted = true;
      // A query key that is absent does not filter; one that is present must match the entry's
      // value exactly, and a missing member reads as "".
      for (const char* key : {"name", "type"}) {
        if (call.request.has_param(key) &&
            image.value(key, "") != call.request.get_param_value(key)) {
          wanted = false;
        }
      }
      if (!wanted) continue;
      json shown = image;
      // Tags and the owning project are stripped from each copy, so the stored entry keeps both.
      shown.erase("tags");
      shown.erase("project_id");
      listed.push_back(shown);
    }
    replyJson(response, 200, json{{"count", listed.size()}, {"images", listed}});
  });
}

void listTags(Backend& backend, SeededValue& images, const Call& call,
              httplib::Response& response) {
  const auto project = projectOrReply(backend, call.params.at(1), response);
  if (!project) return;
  images.with([&](json& all) {
    json* image = imageOrReply(all, project->id, call.params.at(2), response);
    if (image == nullptr) return;
    json tags = json::array();
    // An image without "tags" lists none. Each tag copy carries the image's name, because stored
    // tags do not have it.
    for (const auto& tag : image->value("tags", json::array())) {
      json shown = tag;
      shown["name"] = image->value("name", "");
      tags.push_back(shown);
    }
    replyJson(response, 200, json{{"count", tags.size()}, {"tags", tags}});
  });
}

void updateImage(Backend& backend, SeededValue& images, const Call& call,
                 httplib::Response& response) {
  const auto project = projectOrReply(backend, call.params.at(1), response);
  if (!project) return;
  const auto body = objectBody(call, response);
  if (!body) return;
  images.with([&](json& all) {
    json* image = imageOrReply(all, project->id, call.params.at(2), response);
    if (image == nullptr) return;
    copyChanges(*body, *image);
    (*image)["update_time"] = catalogueTimeNow();
    replyJson(response, 200, json::object());
  });
}

void deleteTag(Backend& backend, SeededValue& images, const Call& call,
               httplib::Response& response) {
  // params 2 and 3 are the image id and the tag name from the route's captures.
  const auto project = projectOrReply(backend, call.params.at(1), response);
  if (!project) return;
  images.with([&](json& all) {
    json* image = findImage(all, project->id, call.params.at(2));
    // An unknown image and an unknown tag end in the same 404, which names the tag.
    auto* tags = image == nullptr ? nullptr : &(*image)["tags"];
    if (tags != nullptr && tags->is_array()) {
      for (auto it = tags->begin(); it != tags->end(); ++it) {
        if (it->value("tag", "") != call.params.at(3)) continue;
        // Returns right after erasing, because erase invalidates the loop iterator.
        tags->erase(it);
        replyJson(response, 200, json::object());
        return;
      }
    }
    replyPlatformError(response, 404, "KS.0404", "tag " + call.params.at(3) + " does not exist");
  });
}

void importTag(Backend& backend, SeededValue& images, const Call& call,
               httplib::Response& response) {
  const auto project = projectOrReply(backend, call.params.at(1), response);
  if (!project) return;
  const auto body = objectBody(call, response);
  if (!body) return;
  // An unknown source project leaves source empty, so original stays null below and the reply is
  // 404.
  const auto source = backend.state.project(textMember(*body, "source_project_id"));
  const std::string tagName = textMember(*body, "tag");
  images.with([&](json& all) {
    const json* original =
        source ? findImage(all, source->id, textMember(*body, "image_id")) : nullptr;
    const json* tag = nullptr;
    if (original != nullptr) {
      // When several tags share the name, the last one wins.
      for (const auto& candidate : (*original)["tags"]) {
        if (candidate.value("tag", "") == tagName) tag = &candidate;
      }
    }
    if (tag == nullptr) {
      replyPlatformError(response, 404, "KS.0404", "no such image tag in the source project");
      return;
    }
    // Copies are taken before catalogueEntry runs, because creating the destination entry can push
    // onto the same array and move the source image that original and tag point into.
    const json copiedTag = *tag;
    const json copied = *original;
    // The destination entry is keyed by the source project's name. Its type, chip_type and
    // description are overwritten from the source, even with empty values.
    json& image = catalogueEntry(all, project->id, copied.value("name", ""), source->name);
    for (const char* key : {"type", "chip_type", "description"}) image[key] = copied.value(key, "");
    putTag(image, copiedTag);
    replyJson(response, 200, json::object());
  });
}

}  // namespace

void registerImageRoutes(Router& router, Backend& backend) {
  // Both values live in shared_ptrs captured by value in the handlers, so they last as long as the
  // router's handlers. The login command defaults to kDefaultLoginCommand unless the state names
  // one.
  auto images = std::make_shared<SeededValue>(backend.state, "images", json::array());
  auto login =
      std::make_shared<SeededValue>(backend.state, "docker_login_cmd", json(kDefaultLoginCommand));
  // The first capture of this pattern is the project id, read as params.at(1) by every handler.
  const std::string base = "/kestrune-projects/([^/]+)/images";
  router.add(
      "GET", platformRoute(base + "/docker-login-cmd"), Access::Platform,
      [&backend, login](const Call& call, httplib::Response& response) {
        if (!projectOrReply(backend, call.params.at(1), response)) return;
        login->with([&](json& command) { replyJson(response, 200, json{{"login_cmd", command}}); });
      });
  // Wraps each handler so it gets the shared catalogue. The handler functions are copied into the
  // lambda, while backend is held by reference.
  const auto bind = [&](const char* method, const std::string& path, auto handler) {
    router.add(method, platformRoute(path), Access::Platform,
               [&backend, images, handler](const Call& call, httplib::Response& response) {
                 handler(backend, *images, call, response);
               });
  };
  bind("POST", base, registerImage);
  bind("GET", base, listImages);
  bind("POST", base + "/import", importTag);
  bind("GET", base + "/([^/]+)/tags", listTags);
  bind("PUT", base + "/([^/]+)", updateImage);
  bind("DELETE", base + "/([^/]+)/tags/([^/]+)", deleteTag);
}

}  // namespace emulator
