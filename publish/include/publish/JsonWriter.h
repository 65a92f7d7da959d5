// Just enough JSON for the cli's machine output: strings, numbers, null, objects and arrays,
// written in order. Nothing here parses JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantori {

// `text` as a JSON string, quotes included: `"` and `\` escaped, control characters as
// \n, \r, \t, \b, \f or \u00XX. Bytes from 0x80 up pass through, so UTF-8 stays UTF-8.
std::string JsonString(std::string_view text);

// `number` in the fewest digits that read back as the same double ("123.4", "1234",
// "1e+20"); "null" for infinities and NaN, which JSON cannot hold.
std::string JsonNumber(double number);

// A number of milliseconds from microseconds, three decimals ("3.125").
std::string JsonMilliseconds(int64_t microseconds);

// One object, its members appended in order; Str() gives the text, "{...}", on one line.
class JsonObject {
  public:
    JsonObject& Add(std::string_view key, std::string_view text);  // a string
    JsonObject& Add(std::string_view key, const std::string& text) {
        return Add(key, std::string_view(text));
    }
    JsonObject& Add(std::string_view key, const char* text) {
        return Add(key, std::string_view(text));
    }
    JsonObject& Add(std::string_view key, int64_t number);
    JsonObject& Add(std::string_view key,
                    const std::optional<std::string>& text);  // null when empty
    JsonObject& AddNull(std::string_view key);
    // `json` must already be JSON (an object, an array, a number).
    JsonObject& AddRaw(std::string_view key, std::string_view json);
    std::string Str() const { return m_text + "}"; }

  private:
    void Key(std::string_view key);
    std::string m_text = "{";
};

}  // namespace vantori
