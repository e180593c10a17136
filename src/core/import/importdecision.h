#pragma once

#include "core/import/importedrow.h"
#include "core/import/importreport.h"

// What the user chose in the preview (or on the command line) for the rows
// that need a choice.
struct ImportChoices {
    // A row of the same name as a spot already in its region rewrites the
    // fields of that spot the row fills; otherwise it is skipped.
    bool updateDuplicates = false;
    // A row whose region the directory lacks creates it under the path the
    // row gives; otherwise it is skipped.
    bool createMissingRegions = false;
    // A row to add whose date cell holds no date stores the cell's text as
    // written; otherwise it is skipped.
    bool keepUnreadableDates = true;
    // Where a region named without a path is made: under the region with
    // this key, shown as `bareRegionParentPath`; empty for the top level.
    QString bareRegionParent;
    QString bareRegionParentPath;
};

// What becomes of a checked row under the user's choices, and why, in the
// words the preview and the report use.
struct ImportDecision {
    ImportReport::Outcome outcome = ImportReport::Outcome::Skipped;
    // Why a row is skipped; for a row written, what the user should know
    // about it (empty when nothing).
    QString reason;
    bool createsRegion = false;

    static ImportDecision of(const ImportedRow &row, const ImportChoices &choices);

    static QString sameAsRowMessage(qint64 row)
    {
        return QStringLiteral("与第 %1 行相同（同一区域中的同名钓场）。").arg(row);
    }
    static QString unreadableDateKeptMessage() { return QStringLiteral("加入时间不是可识别的日期，按单元格原文保存。"); }
    static QString filledInMessage() { return QStringLiteral("文件中空白的钓场规模、鱼情或具体地址按预览中统一填写的内容保存。"); }
    static QString unreadableDateSkippedMessage() { return QStringLiteral("加入时间不是可识别的日期（选择了跳过）。"); }
    // "顶层" or "“湖北省/武汉市”下": where a bare new region goes.
    static QString bareRegionPlace(const ImportChoices &choices)
    {
        return choices.bareRegionParent.isEmpty() ? QStringLiteral("顶层")
                                                  : QStringLiteral("“%1”下").arg(choices.bareRegionParentPath);
    }
};
