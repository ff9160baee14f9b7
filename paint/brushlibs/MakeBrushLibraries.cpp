// Writes the shipped brush libraries from their descriptions: each "<Library>.txt" of the input
// folder becomes "<Library>.Sys" in the output folder. A description holds one brush a line as
// "key=value" pairs separated by ';' (blank lines and lines starting with '#' are skipped):
//   name, width, aspect, angle, spacing, style (0..6), shape (0 round, 1 square), density,
//   distribute, start, end (transitions), track (0/1), curve (x:y,x:y,... the transparency curve),
//   shapetexture, texture, tone (picture names), degree (the shape texture's).
#include "paint/BrushLibrary.h"
#include "platform/Exceptions.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Strips blanks, tabs and the carriage return that getline leaves on lines ending in CR LF. Text
// of nothing else gives an empty string.
std::string Trim(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Reads the points in the order written: "0:255,1:128" gives (0, 255) and (1, 128) with a count of
// 2. Fewer than two points, a pair without two numbers, or more than kMaxTransparencyPoints fails.
bool ParseCurve(const std::string& text, CPaintBrush& brush)
{
    std::stringstream in(text);
    std::string pair;
    int n = 0;
    while (std::getline(in, pair, ',')) {
        float x = 0, y = 0;
        // The bound is tested before the store below, so n stays a valid index.
        if (std::sscanf(pair.c_str(), "%f:%f", &x, &y) != 2 || n >= CPaintBrush::kMaxTransparencyPoints) return false;
        brush.transparencyPoints[n++] = CFPoint(x, y);
    }
    if (n < 2) return false;
    brush.transparencyCount = n;
    return true;
}

// Keys may come in any order; one that is absent keeps the value the brush came with, and a
// repeated one takes the last value. An unknown key or a field without '=' fails the whole line.
bool ParseBrush(const std::string& line, CPaintBrush& brush)
{
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ';')) {
        field = Trim(field);
        // Lets a line end with ';' or hold two in a row.
        if (field.empty()) continue;
        const auto eq = field.find('=');
        if (eq == std::string::npos) return false;
        // Only the first '=' splits the field, so a value may contain further ones.
        const std::string key = Trim(field.substr(0, eq)), value = Trim(field.substr(eq + 1));
        // Converted for every key, though the text keys ignore it; text that does not start with a
        // number gives 0.
        const float f = std::strtof(value.c_str(), nullptr);
        if (key == "name") brush.name = value;
        else if (key == "width") brush.width = f;
        else if (key == "aspect") brush.aspect = f;
        else if (key == "angle") brush.angle = f;
        else if (key == "spacing") brush.spacing = f;
        else if (key == "style") brush.style = static_cast<int>(f);
        else if (key == "shape") brush.shape = static_cast<int>(f);
        else if (key == "density") brush.density = f;
        else if (key == "distribute") brush.distribute = f;
        else if (key == "start") brush.startTransition = f;
        else if (key == "end") brush.endTransition = f;
        else if (key == "track") brush.trackDirection = static_cast<int>(f);
        else if (key == "curve") { if (!ParseCurve(value, brush)) return false; }
        else if (key == "shapetexture") brush.shapeTexture.path = value;
        else if (key == "degree") brush.shapeTexture.degree = f;
        else if (key == "texture") brush.texture.path = value;
        else if (key == "tone") brush.tone.path = value;
        else return false;
    }
    return !brush.name.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <description folder> <output folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    fs::create_directories(argv[2]);
    for (const auto& entry : fs::directory_iterator(argv[1])) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        CPaintBrushArray brushes;
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Skipped lines count too, so the number in the message below is the line's place in
            // the text file.
            ++number;
            line = Trim(line);
            if (line.empty() || line[0] == '#') continue;
            CPaintBrush brush;
            if (!ParseBrush(line, brush)) {
                std::fprintf(stderr, "%s:%d: not a brush description\n", entry.path().c_str(), number);
                // Stops the whole run before this library is written; libraries finished earlier
                // in the loop stay in the output folder.
                return 1;
            }
            brushes.push_back(brush);
        }
        // Only the last extension is replaced: "Ink.txt" becomes "Ink.Sys".
        const fs::path out = fs::path(argv[2]) / (entry.path().stem().string() + ".Sys");
        try {
            WriteBrushLibrary(brushes, out.string());
        } catch (const CException&) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
