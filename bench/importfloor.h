#pragma once

#include <QList>
#include <QString>

// The import of a large CSV file into an empty directory, beside the
// engine's own shell doing the same inserts: the `sqlcipher` command reading
// a SQL file that keys the file, then BEGIN, the regions' and spots' INSERT
// statements, COMMIT. Both start from copies of one empty directory file and
// write the same rows (short codes and regions included).
class ImportFloor {
public:
    // Makes the CSV file of `spots` rows (the export's ten titles, region
    // paths in 20 regions of one city, grouped as a club's file groups
    // them), the matching SQL file and the empty directory.
    explicit ImportFloor(int spots);
    ~ImportFloor();

    struct Run {
        double programMs = 0;
        double floorMs = 0;
        qint64 peakKiBAbove = 0; // the program's peak resident memory above its start
        qint64 spots = 0;        // spots the program's import added
    };
    // One program import and one shell run, back to back.
    Run run() const;
    QString csvPath() const;
    qint64 csvBytes() const;

private:
    struct Files;
    Files *m_files;
};
