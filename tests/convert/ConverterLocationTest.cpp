#include "ConverterLocation.h"

#include "Utf8Path.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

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

// The search path is read as UTF-8 everywhere: on Windows a folder whose name the code page
// cannot hold ("工具") is found too.
TEST(ConverterPath, FindsTheConverterInAFolderOfAnyName) {
    auto root = std::filesystem::temp_directory_path() / pathFromUtf8("ziduravev-工具 ü");
    auto tools = root / pathFromUtf8("工具");
    std::filesystem::create_directories(tools);
#ifdef _WIN32
    auto converter = tools / "ffmpeg.exe";
#else
    auto converter = tools / "ffmpeg";
#endif
    std::ofstream(converter) << "#!/bin/sh\n";
    std::filesystem::permissions(converter, std::filesystem::perms::owner_all);
#ifdef _WIN32
    std::wstring before = ::_wgetenv(L"PATH") ? ::_wgetenv(L"PATH") : L"";
    ::_wputenv_s(L"PATH", tools.wstring().c_str());
#else
    std::string before = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", tools.c_str(), 1);
#endif
    auto found = converterPath(utf8FromPath(root)); // no deploy folder there
#ifdef _WIN32
    ::_wputenv_s(L"PATH", before.c_str());
#else
    ::setenv("PATH", before.c_str(), 1);
#endif
    std::filesystem::remove_all(root);
    EXPECT_EQ(found, utf8FromPath(converter));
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
