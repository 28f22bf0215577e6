#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE  // the resource types as wide names
#endif
#include <windows.h>
// After windows.h, which it needs.
#include <gtest/gtest.h>
#include <winver.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The programs' resources as Windows reads them from the files: the icon that Explorer and the
// start menu show, the manifest, and the version of the file's properties.
namespace {

struct Program {
    const char* path;  // the program of the build
    const char* file;
    const char* icon;  // the icon file linked in
    const char* product;
    const char* description;
};

void PrintTo(const Program& program, std::ostream* out) { *out << program.file; }

std::wstring wide(const std::string& text) {
    std::wstring result(text.size(), L'\0');
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         result.data(), static_cast<int>(result.size()));
    result.resize(static_cast<std::size_t>(size));
    return result;
}

std::string narrow(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

// The bytes of a resource of the program, empty when it has none.
std::string resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) {
        return {};
    }
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

// The images of an icon, as the .ico file and the program's icon group both list them: width,
// height and the image's own bytes. The file points at each image by its place in the file, the
// group by the number of an icon resource.
struct Image {
    int width, height;
    std::string bytes;
    bool operator==(const Image&) const = default;
};

std::uint32_t number(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

// Width and height 0 in a directory entry mean 256.
int side(const std::string& bytes, std::size_t at) {
    const int value = static_cast<unsigned char>(bytes.at(at));
    return value == 0 ? 256 : value;
}

std::vector<Image> imagesOfFile(const std::string& ico) {
    std::vector<Image> images;
    for (std::uint32_t i = 0; i < number(ico, 4, 2); ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        images.push_back({side(ico, entry), side(ico, entry + 1),
                          ico.substr(number(ico, entry + 12, 4), number(ico, entry + 8, 4))});
    }
    return images;
}

std::vector<Image> imagesOfProgram(HMODULE module) {
    const std::string group = resource(module, RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    std::vector<Image> images;
    for (std::uint32_t i = 0; group.size() >= 6 && i < number(group, 4, 2); ++i) {
        const std::size_t entry = 6 + 14 * static_cast<std::size_t>(i);
        const auto id = static_cast<WORD>(number(group, entry + 12, 2));
        images.push_back({side(group, entry), side(group, entry + 1),
                          resource(module, RT_ICON, MAKEINTRESOURCEW(id))});
    }
    return images;
}

std::string versionString(const std::vector<char>& info, const char* name) {
    wchar_t* value = nullptr;
    UINT length = 0;
    const std::wstring path = L"\\StringFileInfo\\000004B0\\" + wide(name);
    if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
        return "(none)";
    }
    return narrow(value);
}

class ProgramResources : public ::testing::TestWithParam<Program> {
  protected:
    void SetUp() override {
        path_ = wide(GetParam().path);
        module_ = LoadLibraryExW(path_.c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << "cannot read " << GetParam().file;
    }
    void TearDown() override {
        if (module_) {
            FreeLibrary(module_);
        }
    }
    std::wstring path_;
    HMODULE module_ = nullptr;
};

TEST_P(ProgramResources, CarryTheirIconInEverySizeOfTheIconFile) {
    std::ifstream file(GetParam().icon, std::ios::binary);
    const std::string ico{std::istreambuf_iterator<char>(file), {}};
    const std::vector<Image> images = imagesOfFile(ico);
    std::vector<int> sides;
    for (const Image& image : images) {
        sides.push_back(image.width);
        EXPECT_EQ(image.width, image.height);
    }
    EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 64, 256}));
    EXPECT_TRUE(imagesOfProgram(module_) == images) << "the program's icon is not the file's";
}

// Common controls 6 for the system's look of message boxes; Windows 7 to 11; not aware of the
// screen's DPI, which the README explains; no administrator.
TEST_P(ProgramResources, CarryTheManifestOfAProgramMadeForTodaysWindows) {
    const std::string manifest = resource(module_, RT_MANIFEST, MAKEINTRESOURCEW(1));
    for (const char* part :
         {"name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
          "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
          "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
          ">false</dpiAware>", "level=\"asInvoker\""}) {
        EXPECT_NE(manifest.find(part), std::string::npos) << part << " missing in\n" << manifest;
    }
}

TEST_P(ProgramResources, CarryTheProjectsVersionAsTheirFileAndProductVersion) {
    DWORD ignored = 0;
    std::vector<char> info(GetFileVersionInfoSizeW(path_.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(
        GetFileVersionInfoW(path_.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    EXPECT_EQ(versionString(info, "FileVersion"), ZIB_VERSION);
    EXPECT_EQ(versionString(info, "ProductVersion"), ZIB_VERSION);
    EXPECT_EQ(versionString(info, "ProductName"), GetParam().product);
    EXPECT_EQ(versionString(info, "FileDescription"), GetParam().description);
    EXPECT_EQ(versionString(info, "OriginalFilename"), GetParam().file);
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, ZIB_VERSION_MS);
    EXPECT_EQ(fixed->dwProductVersionMS, ZIB_VERSION_MS);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, ProgramResources,
                         ::testing::Values(Program{ZIB_GAME_PROGRAM, "blokwerk.exe", ZIB_GAME_ICON,
                                                   "Blokwerk", "Blokwerk"},
                                           Program{ZIB_DEMO_PROGRAM, "zib-demo.exe", ZIB_DEMO_ICON,
                                                   "zib", "zib demonstration"},
                                           Program{ZIB_SCORES_PROGRAM, "blokwerk-bestenliste.exe",
                                                   ZIB_GAME_ICON, "Blokwerk",
                                                   "Blokwerk-Bestenliste"}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
