/*
 * Gives a test its own temporary folder, optionally filled with a copy of the shipped content, and
 * lets it write, remove or edit files there by relative path. The base class makes the folder
 * first and deletes it last, so the copy already has a place to go. Failures are reported to the
 * running test rather than returned.
 */
#include "support/content_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Json.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {
// Test names carry '/' and other marks a file name should not.
std::string FileSafe(std::string s) {
    // The cast matters: isalnum is undefined for a negative char. "Leap/Cling.A" becomes
    // "Leap_Cling_A".
    for (char& c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') c = '_';
    return s;
}
}  // namespace

TempFolder::TempFolder(const std::string& tag) {
    std::string name = "bb-" + tag;
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name += "-" + FileSafe(std::string(info->test_suite_name()) + "." + info->name());
    // Only the name is cut to 120 characters, so the six X's mkdtemp requires stay at the end.
    std::string tmpl = (fs::temp_directory_path() / (name.substr(0, 120) + "-XXXXXX")).string();
    // mkdtemp writes the unique name into tmpl itself; on failure root_ stays empty, which the
    // copy and the cleanup check.
    if (::mkdtemp(tmpl.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder like " << tmpl;
        return;
    }
    root_ = tmpl;
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
}

fs::path ShippedContent() {
    return BB_SOURCE_DATA_DIR;
}

ContentFolder::ContentFolder(Start start, const std::string& tag) : TempFolder(tag) {
    if (start == Start::CopyOfShipped && !root().empty())
        fs::copy(ShippedContent(), root(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

void ContentFolder::Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((root() / rel).parent_path());
    std::ofstream(root() / rel, std::ios::binary) << text;
}

void ContentFolder::Remove(const std::string& rel) const {
    EXPECT_TRUE(fs::remove(root() / rel)) << "no " << rel << " in the content folder to remove";
}

void ContentFolder::Edit(const std::string& rel, const std::function<void(nlohmann::json&)>& edit) const {
    nlohmann::json j;
    std::string error;
    // A file that fails to parse is left untouched and edit is not called.
    if (!eng::ParseJsonFile(root() / rel, j, error)) {
        ADD_FAILURE() << rel << ": " << error;
        return;
    }
    edit(j);
    Write(rel, j.dump(2));
}

std::string ErrorText(const std::vector<eng::LoadError>& errors) {
    std::string all;
    for (const auto& e : errors) all += e.ToString() + "\n";
    return all;
}

}  // namespace testsupport
