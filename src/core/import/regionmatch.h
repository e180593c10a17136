#pragma once

#include <QStringList>

// What a file's region text (a path or a name) comes to in the directory's
// region tree.
struct RegionMatch {
    enum class Status {
        Found,     // one region: regionId
        Ambiguous, // several regions fit: candidateIds; the row needs the full path
        Missing,   // no region fits; see existingId and missingNames
        NotGiven,  // the text is empty or blank
    };

    Status status = Status::NotGiven;
    // The names the text gives, from the top ("湖北省/武汉市/江夏区" -> three).
    QStringList names;
    // Found: the region.
    QString regionId;
    // Ambiguous: the regions that fit (all of them).
    QStringList candidateIds;
    // Missing: the deepest region of the path that exists (empty when not
    // even the first name does: the path would start at the top level), and
    // the names to create under it, in order, to make the path whole (blanks
    // around them taken off).
    QString existingId;
    QStringList missingNames;
};
