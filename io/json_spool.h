#pragma once

#include <cstdio>
#include <memory>
#include <string>

// The elements of a JSON array, each already written as JSON, kept in an
// unnamed temporary file until the document that holds them is written:
// an array of any length takes no memory.
class JsonArraySpool {
public:
    // `indent`: the spaces before each element.
    explicit JsonArraySpool(int indent);

    void Append(const std::string& element);

    // Writes "[", the elements and "]" to `out`, the closing bracket after
    // `closing_indent` spaces. False when the spool or `out` failed.
    bool CopyArrayTo(std::FILE* out, int closing_indent);
    bool Ok() const { return ok_; }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool_;
    int indent_;
    long count_ = 0;
    bool ok_;
};
