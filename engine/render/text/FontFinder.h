#pragma once
// Finds installed font files through fontconfig.
#include <string>

namespace eng {

struct FontFile {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

// The best match for a fontconfig pattern ("sans-serif", "sans-serif:lang=zh-cn"); false when
// fontconfig knows no font at all.
bool FindFont(const std::string& pattern, FontFile& out);

}  // namespace eng
