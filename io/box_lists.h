#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "io/json_spool.h"
#include "paving/events.h"
#include "io/safe_file.h"

// Lists of the accepted boxes of a paving, written as the paving runs so
// that a paving of any size takes no memory.

// One CSV line a box: p1_lo,p1_hi,p2_lo,p2_hi,inside, in shortest decimals
// that read back exactly. Check Ok() before committing the file.
class BoxCsvWriter : public PavingObserver {
public:
    // The header names each parameter's two columns.
    BoxCsvWriter(SafeFile& file, const std::vector<std::string>& names);
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;
    bool Ok() const { return ok_; }

private:
    void Write(const box& X, bool inside);
    SafeFile& file_;
    bool ok_;
};

// The boxes as the elements of a JSON array, in the form of the JSON's P
// with "inside", spooled until the document that holds them is written.
class BoxJsonSpool : public PavingObserver {
public:
    // `indent`: the spaces before each element.
    explicit BoxJsonSpool(int indent);
    void Accepted(const box& X, const Explained& explained, Acceptance why, int depth) override;
    void Inside(const box& X, const Explained& explained, int depth) override;

    JsonArraySpool& Spool() { return spool_; }
    bool Ok() const { return spool_.Ok(); }

private:
    void Write(const box& X, bool inside);
    JsonArraySpool spool_;
};

// One box in the JSON form of P, without "inside".
std::string BoxJson(const box& b);

// One element of a JSON box list: the box's form, with "inside".
std::string AcceptedBoxJson(const box& X, bool inside);
