#pragma once
// Folders of a test's own under the temp folder, removed when the test is done. A content
// folder (scenes/, templates/, animations/, sounds/, ...) starts empty or as a copy of the
// shipped data/, so a test can write, break or drop one file and see what the loader, the
// checker or the game makes of it without touching the real data.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace eng {
struct LoadError;
}

namespace testsupport {

/// A fresh empty folder, its name made of `tag`, the running test's name and a unique suffix.
class TempFolder {
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

class ContentFolder : public TempFolder {
public:
    enum class Start { Empty, CopyOfShipped };
    explicit ContentFolder(Start start = Start::Empty, const std::string& tag = "content");

    /// Writes `text` to the file at `rel` (folders made as needed).
    void Write(const std::string& rel, const std::string& text) const;
    /// Deletes the file at `rel`; a test fails if there was none (the fixture would be stale).
    void Remove(const std::string& rel) const;
    /// Reads `rel` as JSON, lets `edit` change it and writes it back.
    void Edit(const std::string& rel, const std::function<void(nlohmann::json&)>& edit) const;
};

/// A test fixture with a content folder of its own, empty at the start of each test.
class ContentTest : public ::testing::Test {
protected:
    ContentFolder content;
    const std::filesystem::path& root = content.root();
    void Write(const std::string& rel, const std::string& text) const { content.Write(rel, text); }
};

/// The shipped content folder, data/ of the source tree.
std::filesystem::path ShippedContent();

/// One "FILE: PATH: message" line per error.
std::string ErrorText(const std::vector<eng::LoadError>& errors);

}  // namespace testsupport
