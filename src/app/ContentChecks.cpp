#include "app/ContentChecks.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/Resources.h"
#include "platform/World.h"

namespace fs = std::filesystem;

namespace {
// The SVG renderer we ship draws a gradient given in plain fractions (x2="1") as one flat
// colour; percentages or userSpaceOnUse draw right.
void CheckSvgGradients(const fs::path& root, std::vector<std::string>& warnings) {
    std::error_code ec;
    fs::path dir = root / "sprites";
    if (!fs::is_directory(dir, ec)) return;
    static const std::regex gradient("<(linearGradient|radialGradient)\\b[^>]*>");
    static const std::regex userSpace("gradientUnits\\s*=\\s*\"userSpaceOnUse\"");
    static const std::regex fraction("\\b(x1|x2|y1|y2|cx|cy|r|fx|fy)\\s*=\\s*\"[0-9.]+\"");
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() != ".svg") continue;
        std::ifstream in(it->path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        for (std::sregex_iterator m(text.begin(), text.end(), gradient), end; m != end; ++m) {
            std::string tag = m->str();
            if (std::regex_search(tag, userSpace)) continue;
            if (std::regex_search(tag, fraction))
                warnings.push_back(
                    it->path().string() +
                    ": a gradient with coordinates in plain fractions draws as one flat colour; use % or "
                    "gradientUnits=\"userSpaceOnUse\"");
        }
    }
}
}  // namespace

void RunContentChecks(eng::World& world, std::vector<eng::LoadError>&, std::vector<std::string>& warnings) {
    CheckSvgGradients(world.resources().root(), warnings);
}
