#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "io/json_value.h"

// The elements of a JSON array, each already written as JSON, kept in an
// unnamed temporary file (in $TMPDIR, else /tmp) until the document that
// holds them is written: an array of any length takes no memory.
class JsonArraySpool {
public:
    // `indent`: the spaces before each element.
    explicit JsonArraySpool(int indent);

    void Append(const std::string& element);

    // Writes out what is buffered: false when the spool failed.
    bool Flush();

    // Writes "[", the elements and "]" to `out`, the closing bracket after
    // `closing_indent` spaces. False when the spool or `out` failed.
    bool CopyArrayTo(std::FILE* out, int closing_indent);
    bool CopyArrayTo(const JsonSink& sink, int closing_indent);

    // The array as a document's value, read from the spool when written.
    JsonValue Spliced();
    bool Ok() const { return ok_; }
    // Once it failed: the folder of its temporary file and the system's
    // reason ("/tmp: No space left on device").
    const std::string& Error() const { return error_; }

private:
    bool Fail(int error_number);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool_;
    std::string folder_;
    int indent_;
    long count_ = 0;
    bool ok_ = true;
    std::string error_;
};
