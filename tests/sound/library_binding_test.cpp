// The sound library bound by name: the probe program is copied into a directory of its own
// with or without a stand-in "DSound.dll", and run from another directory.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

namespace fs = std::filesystem;

class SoundLibraryBinding : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("karn_sound_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(ProgramDirectory());
    fs::create_directories(WorkingDirectory());
    fs::copy_file(SOUND_PROBE, ProgramDirectory() / "scribble_probe");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path ProgramDirectory() const { return root_ / "program"; }
  fs::path WorkingDirectory() const { return root_ / "work"; }

  // Runs the probe from the working directory with the loader path given (none when empty),
  // not the caller's. A probe that does not end within the bound is stopped (exit 124).
  std::string Run(const std::string& loaderPath = "") {
    const std::string environment =
        loaderPath.empty() ? "env -u LD_LIBRARY_PATH" : "env LD_LIBRARY_PATH='" + loaderPath + "'";
    return RunShell("cd '" + WorkingDirectory().string() + "' && timeout 20 " + environment + " '" +
                    (ProgramDirectory() / "scribble_probe").string() + "'; echo exit $?");
  }

  fs::path root_;
};

const char kAllEntries[] =
    "handle set\n"
    "DirectSoundCreate 1\n"
    "DirectSoundEnumerateA 2\n"
    "DirectSoundEnumerate 2\n"
    "DirectSoundCaptureCreate 3\n"
    "DirectSoundCaptureEnumerateA 4\n"
    "DirectSoundCaptureEnumerate 4\n"
    "running on\n"
    "library unloaded\n"
    "earlier exit procedure\n"
    "exit 0\n";

const char kNoLibrary[] =
    "handle null\n"
    "DirectSoundCreate null\n"
    "DirectSoundEnumerateA null\n"
    "DirectSoundEnumerate null\n"
    "DirectSoundCaptureCreate null\n"
    "DirectSoundCaptureEnumerateA null\n"
    "DirectSoundCaptureEnumerate null\n"
    "running on\n"
    "earlier exit procedure\n"
    "exit 0\n";

// The exit procedure frees the library before the chain goes on to the one installed earlier.
TEST_F(SoundLibraryBinding, BesideTheProgramEveryEntryResolvesAndTheExitFreesItFirst) {
  fs::copy_file(SOUND_LIBRARY_FULL, ProgramDirectory() / "DSound.dll");
  EXPECT_EQ(Run(), kAllEntries);
}

TEST_F(SoundLibraryBinding, TheFileNameIsMatchedWithoutRegardToCase) {
  fs::copy_file(SOUND_LIBRARY_FULL, ProgramDirectory() / "dsound.DLL");
  EXPECT_EQ(Run(), kAllEntries);
}

TEST_F(SoundLibraryBinding, ALibraryInTheCurrentDirectoryOnlyIsNotLoaded) {
  fs::copy_file(SOUND_LIBRARY_FULL, WorkingDirectory() / "DSound.dll");
  EXPECT_EQ(Run(), kNoLibrary);
}

// The loader takes an empty or relative entry of its path as the current directory.
TEST_F(SoundLibraryBinding, ALoaderPathNamingTheCurrentDirectoryDoesNotLoadFromIt) {
  fs::copy_file(SOUND_LIBRARY_FULL, WorkingDirectory() / "DSound.dll");
  for (const char* loaderPath : {":", "/usr/lib:", ".", "./", "../work", "/usr/lib::/lib"}) {
    EXPECT_EQ(Run(loaderPath), kNoLibrary) << "LD_LIBRARY_PATH=" << loaderPath;
  }
}

TEST_F(SoundLibraryBinding, AnAbsoluteDirectoryOfTheLoaderPathIsSearched) {
  const fs::path libraries = root_ / "libraries";
  fs::create_directories(libraries);
  fs::copy_file(SOUND_LIBRARY_FULL, libraries / "DSound.dll");
  EXPECT_EQ(Run(".:" + libraries.string()), kAllEntries);
}

TEST_F(SoundLibraryBinding, OnlyARegularFileIsLoaded) {
  ASSERT_EQ(::mkfifo((ProgramDirectory() / "dsound.dll").c_str(), 0644), 0);
  EXPECT_EQ(Run(), kNoLibrary);
  fs::remove(ProgramDirectory() / "dsound.dll");
  fs::create_directories(ProgramDirectory() / "DSound.dll");
  EXPECT_EQ(Run(), kNoLibrary);
}

TEST_F(SoundLibraryBinding, WithOneEntryMissingOnlyItsVariableIsNull) {
  fs::copy_file(SOUND_LIBRARY_PARTIAL, ProgramDirectory() / "DSound.dll");
  EXPECT_EQ(Run(),
            "handle set\n"
            "DirectSoundCreate 1\n"
            "DirectSoundEnumerateA 2\n"
            "DirectSoundEnumerate 2\n"
            "DirectSoundCaptureCreate null\n"
            "DirectSoundCaptureEnumerateA 4\n"
            "DirectSoundCaptureEnumerate 4\n"
            "running on\n"
            "library unloaded\n"
            "earlier exit procedure\n"
            "exit 0\n");
}

TEST_F(SoundLibraryBinding, WithoutTheLibraryEveryEntryIsNullAndTheProgramRunsOn) {
  EXPECT_EQ(Run(), kNoLibrary);
}

}  // namespace
}  // namespace karn::testing
