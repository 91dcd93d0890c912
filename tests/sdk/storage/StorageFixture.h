#ifndef TESTS_SDK_STORAGE_STORAGEFIXTURE_H
#define TESTS_SDK_STORAGE_STORAGEFIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sdk/storage/Paths.h"
#include "sdk/storage/TFile.h"
#include "sdk/storage/TPrefs.h"

// Gives each test its own empty data and user folders and puts the previous roots back afterwards, so tests can
// write real files without seeing each other's.
class StorageFixture : public ::testing::Test {
protected:
  void SetUp() override {
    m_vOldData = lw::GetDataRoots();
    m_sOldUser = lw::GetUserRoot();
    std::string tmpl = (std::filesystem::temp_directory_path() / "bw-storage-XXXXXX").string();
    ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
    m_Base = tmpl;
    m_Data = m_Base / "data";
    m_User = m_Base / "user";
    std::filesystem::create_directories(m_Data);
    lw::SetDataRoot(m_Data.string());
    lw::SetUserRoot(m_User.string()); // not created: the first write must make it
    TFile::SetWriteLimitForTests(-1);
    TPrefs::ResetForTests();
  }

  void TearDown() override {
    TFile::SetWriteLimitForTests(-1);
    TPrefs::ResetForTests();
    lw::SetDataRoots(m_vOldData);
    lw::SetUserRoot(m_sOldUser);
    std::error_code ec;
    std::filesystem::remove_all(m_Base, ec);
  }

  // Writes a file straight to disk under a root, bypassing TFile.
  static void Put(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  static std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path m_Base, m_Data, m_User;

private:
  std::vector<str> m_vOldData;
  std::string m_sOldUser;
};

#endif // TESTS_SDK_STORAGE_STORAGEFIXTURE_H
