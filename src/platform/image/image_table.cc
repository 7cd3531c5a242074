/*
 * Renders catalogue images and their tags as text tables. Each function describes its columns as a
 * ListTable of header, width, sizing and cell functions, and renderTable lays the given rows out
 * with it. Times go through transferToLocalTime and sizes through formatFileSize before they are
 * shown.
 */
#include "platform/image/image_table.h"

#include "platform/file_size.h"
#include "platform/list_table.h"
#include "platform/market.h"
#include "platform/time_format.h"

namespace plyx::platform {
namespace {

std::string shownSource(const Images& image) {
  // Only the exact platform market name is replaced; any other source project is shown as it is
  // stored.
  return image.SourceProjectName == kPlatformMarket ? kMarket : image.SourceProjectName;
}

std::string shownType(const Images& image) {
  // Only these two exact spellings are swapped; "Other" or any other type passes through
  // unchanged.
  if (image.Type == "other") return "OTHER";
  if (image.Type == "OTHER") return "other";
  return image.Type;
}

}  // namespace

std::string outputImageList(const std::vector<Images>& images) {
  using I = Images;
  // Each growing column's number equals the length of its header, and both time columns are fixed
  // at 22.
  const ListTable<I> table{
      TableLayout::Padded,
      {
          {"Name", 4, Sizing::Grows, [](const I& i) { return i.Name; }},
          {"Source Project", 14, Sizing::Grows, shownSource},
          {"Type", 4, Sizing::Grows, shownType},
          // An empty chip type shows "--" but offers no width.
          {"Chip Type", 9, Sizing::Grows,
           [](const I& i) { return i.ChipType.empty() ? std::string("--") : i.ChipType; },
           [](const I& i) { return i.ChipType; }},
          {"Created", 22, Sizing::Fixed,
           [](const I& i) { return transferToLocalTime(i.CreateTime); }},
          {"Updated", 22, Sizing::Fixed,
           [](const I& i) { return transferToLocalTime(i.UpdateTime); }},
      },
  };
  return renderTable<I>(table, images);
}

std::string outputTagList(const std::vector<Tags>& tags) {
  using T = Tags;
  // Tags have no source or chip column, and their size is the stored number formatted by
  // formatFileSize.
  const ListTable<T> table{
      TableLayout::Padded,
      {
          {"Name", 4, Sizing::Grows, [](const T& t) { return t.Name; }},
          {"Version", 7, Sizing::Grows, [](const T& t) { return t.Tag; }},
          {"Size", 4, Sizing::Grows, [](const T& t) { return formatFileSize(t.Size); }},
          {"Created", 22, Sizing::Fixed,
           [](const T& t) { return transferToLocalTime(t.CreateTime); }},
          {"Updated", 22, Sizing::Fixed,
           [](const T& t) { return transferToLocalTime(t.UpdateTime); }},
      },
  };
  return renderTable<T>(table, tags);
}

}  // namespace plyx::platform
