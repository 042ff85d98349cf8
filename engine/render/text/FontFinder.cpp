/*
 * Asks fontconfig for the font closest to a pattern and copies its file path and face index out,
 * releasing the pattern, match and configuration before returning.
 */
#include "engine/render/text/FontFinder.h"

#include <fontconfig/fontconfig.h>

namespace eng {

bool FindFont(const std::string& pattern, FontFile& out) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return false;
    bool found = false;
    if (FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()))) {
        // Both substitutions must precede FcFontMatch, which expects a completed pattern.
        FcConfigSubstitute(config, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pat, &result)) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
                // Copied now because file points into match, destroyed below; on failure out stays
                // untouched.
                out.path = reinterpret_cast<const char*>(file);
                out.index = index;
                found = true;
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace eng
