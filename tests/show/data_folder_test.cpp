// The places the show's data/ folder is looked for, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "show/data_folder.h"

namespace {

struct PlacesCase {
    const char* name;
    const char* programFolder;
    const char* xdgDataHome;
    const char* home;
    const char* xdgDataDirs;
    std::vector<std::string> places;
};

class DataFolderPlacesTest : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(DataFolderPlacesTest, WorkingDirectoryThenProgramThenPrefixThenXdg) {
    const PlacesCase& c = GetParam();
    EXPECT_EQ(DataFolderPlaces(c.programFolder, c.xdgDataHome, c.home, c.xdgDataDirs), c.places);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataFolderPlacesTest,
    ::testing::Values(
        PlacesCase{"installed_with_xdg_defaults", "/opt/dwip/bin/", nullptr, "/home/ann", nullptr,
                   {"", "/opt/dwip/bin/", "/opt/dwip/share/dwip-this/", "/home/ann/.local/share/dwip-this/",
                    "/usr/local/share/dwip-this/", "/usr/share/dwip-this/"}},
        // /usr/bin/ gives /usr/share/dwip-this/ as its prefix's, and the XDG default again: once.
        PlacesCase{"system_prefix_listed_once", "/usr/bin", "", "/root", "",
                   {"", "/usr/bin/", "/usr/share/dwip-this/", "/root/.local/share/dwip-this/",
                    "/usr/local/share/dwip-this/"}},
        // XDG_DATA_HOME wins over HOME; relative and empty entries are not places.
        PlacesCase{"xdg_set", "/a/b/", "/data/home", "/home/ann", "/x:relative/y::/z/",
                   {"", "/a/b/", "/a/share/dwip-this/", "/data/home/dwip-this/", "/x/dwip-this/", "/z/dwip-this/"}},
        PlacesCase{"relative_xdg_home_ignored", "", "here", "/home/ann", "/usr/share",
                   {"", "/home/ann/.local/share/dwip-this/", "/usr/share/dwip-this/"}},
        // A program at the root of the file system has no prefix above it.
        PlacesCase{"program_at_root", "/", nullptr, nullptr, "/s", {"", "/", "/s/dwip-this/"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
