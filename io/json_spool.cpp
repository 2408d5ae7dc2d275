/*
 * Gathers finished JSON elements in a temporary file and later copies them out as one array.
 * Append writes the separator before each element, so the last one has no comma after it. A failed
 * open or write clears ok_, after which Append does nothing and copying returns false.
 */
#include "io/json_spool.h"

JsonArraySpool::JsonArraySpool(int indent) : spool_(std::tmpfile(), &std::fclose), indent_(indent), ok_(spool_ != nullptr) {}

void JsonArraySpool::Append(const std::string& element) {
    if (!ok_) return;
    const std::string line = std::string(count_ == 0 ? "\n" : ",\n") + std::string(indent_, ' ') + element;
    ok_ = std::fwrite(line.data(), 1, line.size(), spool_.get()) == line.size();
    ++count_;
}

bool JsonArraySpool::CopyArrayTo(std::FILE* out, int closing_indent) {
    return CopyArrayTo([out](std::string_view text) { return std::fwrite(text.data(), 1, text.size(), out) == text.size(); },
                       closing_indent);
}

bool JsonArraySpool::CopyArrayTo(const JsonSink& sink, int closing_indent) {
    if (!ok_ || std::fflush(spool_.get()) != 0) return false;
    // Switching from writing to reading needs the flush and this rewind, which also allows the
    // array to be copied again.
    std::rewind(spool_.get());
    if (!sink("[")) return false;
    char buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, spool_.get())) > 0)
        if (!sink(std::string_view(buffer, n))) return false;
    if (std::ferror(spool_.get())) return false;
    return sink(count_ == 0 ? "]" : "\n" + std::string(static_cast<std::size_t>(closing_indent), ' ') + "]");
}

JsonValue JsonArraySpool::Spliced() {
    // The value captures `this`, so the spool must stay alive and in place until the document is
    // written.
    return JsonValue::Spliced([this](const JsonSink& sink, int closing_indent) { return CopyArrayTo(sink, closing_indent); });
}
