#pragma once

#include <string>
#include <vector>

namespace plyx::platform {

/// The pages of a list as one answer: the first page's object with the member `rowsKey`
/// holding the rows of every page in order, less those whose flag in `kept` (one list per
/// page, one flag per row) is false, and "count" taken from the last page; every token
/// otherwise exactly as sent. Pages that are not such objects, or whose rows `kept` does not
/// match, give "".
std::string joinPages(const std::vector<std::string>& pages, const std::string& rowsKey,
                      const std::vector<std::vector<bool>>& kept);

}  // namespace plyx::platform
