/*
 * Builds JSON values in memory and writes them through a sink as indented text. Objects keep
 * sorted keys_ and items_ in step, so a key and its value share an index. WriteJson recurses
 * through arrays and objects, and a spliced value writes itself into the same sink. The first
 * refused piece of text stops the writing, and false travels back to the caller.
 */
#include "io/json_value.h"

#include <algorithm>
#include <cmath>

#include "floats/float_text.h"

JsonValue JsonValue::Array(std::vector<JsonValue> items) {
    JsonValue v;
    v.kind_ = Kind::array;
    v.items_ = std::move(items);
    return v;
}

JsonValue JsonValue::Object() {
    JsonValue v;
    v.kind_ = Kind::object;
    return v;
}

JsonValue JsonValue::Spliced(Splice splice) {
    JsonValue v;
    v.kind_ = Kind::spliced;
    v.splice_ = std::move(splice);
    return v;
}

// Finds the key by binary search and inserts a null when it is absent. The reference returned is
// good only until another key is added to the same object, since that may move the items.
JsonValue& JsonValue::operator[](const std::string& key) {
    // A value of another kind is discarded and replaced by an empty object.
    if (kind_ != Kind::object) *this = Object();
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key);
    // Kept as a number because inserting into keys_ invalidates `at`, while items_ needs the same
    // position afterwards.
    const auto index = at - keys_.begin();
    if (at == keys_.end() || *at != key) {
        keys_.insert(at, key);
        items_.insert(items_.begin() + index, JsonValue());
    }
    return items_[static_cast<std::size_t>(index)];
}

void JsonValue::Append(JsonValue item) {
    // As with operator[], a value of another kind is discarded first.
    if (kind_ != Kind::array) *this = Array();
    items_.push_back(std::move(item));
}

std::string JsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    constexpr double exact_integers = 9007199254740992.0;  // 2^53
    // Below 2^53 the cast to long long is exact and cannot overflow.
    if (v == std::trunc(v) && std::fabs(v) < exact_integers) return std::to_string(static_cast<long long>(v));
    const std::string shortest = floats::Shortest(v);
    if (shortest.find_first_of(".e") != std::string::npos) return shortest;
    // A large whole number: its shortest digits, then zeros, rather than
    // every digit of the double's exact value.
    const std::string scientific = floats::ShortestScientific(v);
    // For 2^60 the scientific text 1.152921504606847e+18 leaves the 16 digits 1152921504606847. If
    // the shortest text has 19 characters, three zeros follow: 1152921504606847000. A minus sign
    // is counted in both lengths, so the padding still fits.
    std::string digits = scientific.substr(0, scientific.find('e'));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    return digits + std::string(shortest.size() - digits.size(), '0');
}

std::string JsonString(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string quoted = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative; as unsigned they are not
        // mistaken for control characters, and UTF-8 text passes through unchanged.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\b': quoted += "\\b"; break;
        case '\f': quoted += "\\f"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default:
            if (u < 0x20) {
                quoted += "\\u00";
                quoted += hex[u >> 4];
                quoted += hex[u & 15];
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

// `value` at nesting level `indent`, its first line already indented.
bool WriteJson(const JsonSink& sink, const JsonValue& value, int indent) {
    using Kind = JsonValue::Kind;
    const std::string closing(static_cast<std::size_t>(4 * indent), ' ');
    const std::string inner(static_cast<std::size_t>(4 * (indent + 1)), ' ');
    switch (value.kind_) {
    case Kind::null: return sink("null");
    case Kind::boolean: return sink(value.boolean_ ? "true" : "false");
    case Kind::integer: return sink(std::to_string(value.integer_));
    case Kind::number: return sink(JsonNumber(value.number_));
    case Kind::string: return sink(JsonString(value.text_));
    // A splice is given spaces, not a level: at level 2 its closing bracket stands after 8 spaces.
    case Kind::spliced: return value.splice_(sink, 4 * indent);
    case Kind::array:
    case Kind::object: break;
    }
    const bool object = value.kind_ == Kind::object;
    // An empty array or object still takes two lines, the opening bracket and the indented closing
    // one.
    if (!sink(object ? "{\n" : "[\n")) return false;
    for (std::size_t i = 0; i < value.items_.size(); ++i) {
        if (!sink(inner)) return false;
        if (object && !(sink(JsonString(value.keys_[i])) && sink(": "))) return false;
        if (!WriteJson(sink, value.items_[i], indent + 1)) return false;
        if (!sink(i + 1 < value.items_.size() ? ",\n" : "\n")) return false;
    }
    return sink(closing) && sink(object ? "}" : "]");
}

bool WriteDocument(const JsonSink& sink, const JsonValue& document) {
    return WriteJson(sink, document, 0) && sink("\n");
}

bool WriteDocument(std::FILE* out, const JsonValue& document) {
    return WriteDocument([out](std::string_view text) { return std::fwrite(text.data(), 1, text.size(), out) == text.size(); },
                         document);
}

std::string DocumentText(const JsonValue& document) {
    std::string text;
    WriteDocument(
        [&text](std::string_view piece) {
            text += piece;
            return true;
        },
        document);
    return text;
}
