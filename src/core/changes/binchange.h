#pragma once

#include "core/changes/directorychange.h"
#include "core/directory/recyclebin.h"

// Spots and regions moved into the recycle bin (a delete) or out of it (a
// restore). Either way back moves what the last way moved: out of the bin,
// each into its place as it was (an entry whose place is gone since stays in
// the bin); into it, each row that still holds what came out.
class BinChange : public DirectoryChange {
public:
    // `items` as they are now: in the bin, or out of it.
    BinChange(QList<BinItem> items, bool inBin) : m_items(std::move(items)), m_inBin(inBin) {}

    ChangeOutcome undo(DirectoryStore &store) override { return moveBack(store); }
    ChangeOutcome redo(DirectoryStore &store) override { return moveBack(store); }
    bool isLarge() const override { return m_items.size() > 1; }
    bool touchesRegions() const override;
    QString spotToShow() const override;

    const QList<BinItem> &items() const { return m_items; }
    bool inBin() const { return m_inBin; }

private:
    ChangeOutcome moveBack(DirectoryStore &store);

    QList<BinItem> m_items;
    bool m_inBin;
};
