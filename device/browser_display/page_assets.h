#pragma once
// The browser display's page, built into the program from page/ (page_assets.cpp is made
// from those files at build time): nothing is read from the disk.

#include <string_view>

namespace device {

extern const std::string_view kPageHtml;
extern const std::string_view kPageScript;
extern const std::string_view kPageStyle;

}  // namespace device
