/*
 * Checks where the desktop folder is looked up. On Windows it comes from a text value in the
 * user's registry, with the Desktop folder under USERPROFILE as the fallback; elsewhere it is the
 * Desktop folder under HOME. The environment is replaced for the length of each test that needs
 * it, and results are compared as UTF-8 text.
 */
#include "platform/desktop.h"

#include "platform/paths.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vellumora::platform {
namespace {

using testing::ScopedEnvironment;
using testing::TempDir;

#ifdef _WIN32
// A key of the test's own under HKEY_CURRENT_USER, removed afterwards.
class ScopedRegistryKey {
public:
    explicit ScopedRegistryKey(const wchar_t* key) : key_(key) {}
    // Removes the key with its values, also when a check in the test has failed.
    ~ScopedRegistryKey() { RegDeleteTreeW(HKEY_CURRENT_USER, key_); }
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;

    void set_text(const wchar_t* name, const std::wstring& text) const
    {
        // The size is in bytes and includes the closing zero: the eight characters of D:\用户\桌面
        // make (8 + 1) * 2 = 18.
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key_, name, REG_SZ, text.c_str(),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    void set_number(const wchar_t* name, DWORD number) const
    {
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key_, name, REG_DWORD, &number,
                                  sizeof number),
                  ERROR_SUCCESS);
    }

private:
    // Not a copy, so the text must outlive this object; the test passes a literal.
    const wchar_t* key_;
};

TEST(Desktop, RegistryTextsArriveAsUtf8)
{
    const wchar_t* key = L"Software\\Vellumora tests\\Shell Folders";
    const ScopedRegistryKey scoped(key);
    scoped.set_text(L"Desktop", L"D:\\用户\\桌面");
    scoped.set_number(L"Number", 7);
    EXPECT_EQ(user_registry_text(key, L"Desktop"), "D:\\用户\\桌面");
    EXPECT_EQ(user_registry_text(key, L"Missing"), std::nullopt);
    // A value of another type counts as absent instead of being converted.
    EXPECT_EQ(user_registry_text(key, L"Number"), std::nullopt) << "not a text";
    EXPECT_EQ(user_registry_text(L"Software\\Vellumora tests\\Missing", L"Desktop"), std::nullopt);
}

TEST(Desktop, DesktopComesFromTheShellFolders)
{
    TempDir dir;
    const ScopedEnvironment home("USERPROFILE", dir / "用户");
    const auto registry = user_registry_text(
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", L"Desktop");
    // The expected value depends on the machine: the registry entry if there is one, else the
    // folder below the replaced USERPROFILE.
    EXPECT_EQ(get_desktop_path(), registry.value_or(path_to_utf8(dir / "用户" / "Desktop")));
}
#else
TEST(Desktop, DesktopIsInTheHomeFolder)
{
    TempDir dir;
    const ScopedEnvironment home("HOME", dir / "用户");
    EXPECT_EQ(get_desktop_path(), path_to_utf8(dir / "用户" / "Desktop"));
}
#endif

}  // namespace
}  // namespace vellumora::platform
