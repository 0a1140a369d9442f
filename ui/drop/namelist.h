#pragma once

#include <QString>

#include <string>
#include <vector>

// The names, in the system's bytes, one a line: at most ten of them, then how many more of `count`
// there are.
QString nameList(const std::vector<std::string> &names, std::size_t count);
