#include "ConverterLocation.h"

#include "Utf8Path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

using namespace ziduravev;

namespace {

TEST(DeployedConverterPath, FollowsTheSystemsWordSizeAndStyle) {
    EXPECT_EQ(deployedConverterPath("D:\\tools\\conv", true, PathStyle::Windows),
              "D:\\tools\\conv\\deploy\\64\\ffmpeg.exe");
    EXPECT_EQ(deployedConverterPath("D:\\tools\\conv", false, PathStyle::Windows),
              "D:\\tools\\conv\\deploy\\32\\ffmpeg.exe");
    // The folder as Qt names it on Windows, with "/": one kind of separator in the result.
    EXPECT_EQ(deployedConverterPath("C:/Program Files/ziduravev", true, PathStyle::Windows),
              "C:\\Program Files\\ziduravev\\deploy\\64\\ffmpeg.exe");
    EXPECT_EQ(deployedConverterPath("/opt/z", true, PathStyle::Posix), "/opt/z/deploy/64/ffmpeg");
}

#ifndef _WIN32
class ConverterPathTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("ziduravev-location-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "bin");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    static void makeExecutable(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    std::filesystem::path root_;
};

TEST_F(ConverterPathTest, PrefersTheDeployedConverter) {
    auto deployed = root_ / "deploy" / (is64BitSystem() ? "64" : "32") / "ffmpeg";
    makeExecutable(deployed);
    EXPECT_EQ(converterPath(root_.string()), deployed.string());
}

TEST_F(ConverterPathTest, FallsBackToTheSearchPathThenToTheDeployedName) {
    EXPECT_EQ(findOnSearchPath("ffmpeg", (root_ / "bin").string()), "");
    makeExecutable(root_ / "bin" / "ffmpeg");
    auto searchPath = "/nonexistent::" + (root_ / "bin").string();
    EXPECT_EQ(findOnSearchPath("ffmpeg", searchPath), (root_ / "bin" / "ffmpeg").string());

    // A directory without deploy/ takes whatever PATH offers, or names the deployed path.
    auto chosen = converterPath(root_.string());
    auto fromPath = findOnSearchPath("ffmpeg", std::getenv("PATH"));
    EXPECT_EQ(chosen,
              fromPath.empty() ? deployedConverterPath(root_.string(), is64BitSystem()) : fromPath);
}
#endif

// PATH set to one folder for as long as it lives, then as it was (set or not), also when the
// test ends early; the folder goes with it.
class SearchPathOf {
public:
    explicit SearchPathOf(std::filesystem::path folder) : folder_(std::move(folder)) {
#ifdef _WIN32
        if (const wchar_t* was = ::_wgetenv(L"PATH"))
            was_ = was;
        ::_wputenv_s(L"PATH", folder_.wstring().c_str());
#else
        if (const char* was = std::getenv("PATH"))
            was_ = was;
        ::setenv("PATH", folder_.c_str(), 1);
#endif
    }
    ~SearchPathOf() {
#ifdef _WIN32
        ::_wputenv_s(L"PATH", was_ ? was_->c_str() : L"");
#else
        if (was_)
            ::setenv("PATH", was_->c_str(), 1);
        else
            ::unsetenv("PATH");
#endif
    }
    SearchPathOf(const SearchPathOf&) = delete;
    SearchPathOf& operator=(const SearchPathOf&) = delete;

private:
    std::filesystem::path folder_;
    std::optional<std::filesystem::path::string_type> was_;
};

// The search path is read as UTF-8 everywhere: on Windows a folder whose name the code page
// cannot hold ("工具") is found too.
TEST(ConverterPath, FindsTheConverterInAFolderOfAnyName) {
    auto root = std::filesystem::temp_directory_path() / pathFromUtf8("ziduravev-工具 ü");
    struct Removed {
        std::filesystem::path root;
        ~Removed() {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    } removed{root};
    auto tools = root / pathFromUtf8("工具");
    std::filesystem::create_directories(tools);
#ifdef _WIN32
    auto converter = tools / "ffmpeg.exe";
#else
    auto converter = tools / "ffmpeg";
#endif
    std::ofstream(converter) << "#!/bin/sh\n";
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
    SearchPathOf searchPath(tools);
    EXPECT_EQ(converterPath(utf8FromPath(root)), utf8FromPath(converter)); // no deploy folder
}

TEST(ConverterMissingHelp, SaysWhereItLookedAndWhatToInstall) {
    auto posix = render(converterMissingHelp("/opt/z/deploy/64/ffmpeg", PathStyle::Posix));
    EXPECT_EQ(posix, "/opt/z/deploy/64/ffmpeg 不存在，PATH 中也找不到 ffmpeg。\n请安装 FFmpeg"
                     "（Debian/Ubuntu：sudo apt install ffmpeg），\n或把 ffmpeg 放到 "
                     "/opt/z/deploy/64/ 下。");
    // Installed as a package: no folder of the system's to put a converter into.
    EXPECT_EQ(render(converterMissingHelp("/usr/bin/deploy/64/ffmpeg", PathStyle::Posix)),
              "找不到转换器 ffmpeg。\n请安装 FFmpeg（Debian/Ubuntu：sudo apt install ffmpeg）。");

    auto windows =
        render(converterMissingHelp("C:\\z\\deploy\\64\\ffmpeg.exe", PathStyle::Windows));
    EXPECT_NE(windows.find("请把 ffmpeg.exe 放到 C:\\z\\deploy\\64\\ 下"), std::string::npos);
    EXPECT_EQ(windows.find("apt"), std::string::npos);
}

TEST(Is64BitSystem, AgreesWithThisMachine) {
#if defined(__x86_64__) || defined(__aarch64__)
    EXPECT_TRUE(is64BitSystem()); // a 64-bit build can only run on a 64-bit system
#else
    GTEST_SKIP() << "a 32-bit build may run on either";
#endif
}

} // namespace
