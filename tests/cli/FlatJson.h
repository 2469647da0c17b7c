// A strict reader of the flat JSON objects norvane-kk prints: keys in order with raw values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norvane::testing {

/// (key, value) pairs in order; a string value is unescaped, other values are kept as written.
/// Empty when the line is not one flat object of strings, numbers and null.
inline std::optional<std::vector<std::pair<std::string, std::string>>> ParseFlatJson(const std::string& line)
{
    std::size_t i = 0;
    auto readString = [&](std::string& out) -> bool {
        if (i >= line.size() || line[i] != '"') return false;
        for (++i; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                ++i;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (++i >= line.size()) return false;
            const char e = line[i];
            if (e == 'u') {
                if (i + 4 >= line.size()) return false;
                out += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
                i += 4;
            } else if (e == '"' || e == '\\' || e == '/') {
                out += e;
            } else if (const std::size_t k = std::string_view("bfnrt").find(e); k != std::string_view::npos) {
                out += "\b\f\n\r\t"[k];
            } else {
                return false;
            }
        }
        return false;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    if (line.empty() || line[i++] != '{') return std::nullopt;
    while (i < line.size() && line[i] != '}') {
        if (!pairs.empty() && line[i++] != ',') return std::nullopt;
        std::string key, value;
        if (!readString(key) || i >= line.size() || line[i++] != ':') return std::nullopt;
        if (i < line.size() && line[i] == '"') {
            if (!readString(value)) return std::nullopt;
        } else {
            while (i < line.size() && line[i] != ',' && line[i] != '}') value += line[i++];
            if (value.empty() || value.find_first_not_of("0123456789+-.eEnul") != std::string::npos)
                return std::nullopt;
        }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    if (i + 1 != line.size()) return std::nullopt;
    return pairs;
}

}  // namespace norvane::testing
