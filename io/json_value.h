#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where a document's text goes, piece by piece; false when it could not
// be written.
using JsonSink = std::function<bool(std::string_view text)>;

// A JSON value as the documents are written: an object lists its keys in
// byte order, and a value may be spliced in by its own writer (a list of
// any length kept outside memory).
class JsonValue {
public:
    // Writes an array, "[" to "]", the "]" after `closing_indent` spaces.
    using Splice = std::function<bool(const JsonSink& sink, int closing_indent)>;

    JsonValue() = default;  // null
    JsonValue(bool v) : kind_(Kind::boolean), boolean_(v) {}
    JsonValue(int v) : JsonValue(static_cast<long long>(v)) {}
    JsonValue(long v) : JsonValue(static_cast<long long>(v)) {}
    JsonValue(long long v) : kind_(Kind::integer), integer_(v) {}
    JsonValue(double v) : kind_(Kind::number), number_(v) {}
    JsonValue(std::string v) : kind_(Kind::string), text_(std::move(v)) {}
    JsonValue(const char* v) : JsonValue(std::string(v)) {}

    static JsonValue Array(std::vector<JsonValue> items = {});
    static JsonValue Object();
    static JsonValue Spliced(Splice splice);

    // The member named `key` of an object, null until set.
    JsonValue& operator[](const std::string& key);
    void Append(JsonValue item);

    friend bool WriteJson(const JsonSink& sink, const JsonValue& value, int indent);

private:
    enum class Kind { null, boolean, integer, number, string, array, object, spliced };
    Kind kind_ = Kind::null;
    bool boolean_ = false;
    long long integer_ = 0;
    double number_ = 0;
    std::string text_;
    std::vector<std::string> keys_;  // an object's, sorted; items_ in step
    std::vector<JsonValue> items_;
    Splice splice_;
};

// The document indented by four spaces a level and ended by a line feed.
// A number is its shortest text that reads back, a whole one below 2^53
// written as an integer; a number that is not finite is null.
bool WriteDocument(const JsonSink& sink, const JsonValue& document);
bool WriteDocument(std::FILE* out, const JsonValue& document);
std::string DocumentText(const JsonValue& document);

// The text of one number as the documents write it.
std::string JsonNumber(double v);

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);
