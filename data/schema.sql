-- The directory's two tables. Key columns have integer affinity, so a key
-- bound as decimal text is stored and compared as the number it spells.
CREATE TABLE qy (
    id  INTEGER PRIMARY KEY AUTOINCREMENT,
    qy  TEXT,
    pid INTEGER
);

CREATE TABLE fish (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    qyid      INTEGER,
    reservoir TEXT,
    scale     TEXT,
    manage    TEXT,
    address   TEXT,
    connect   TEXT,
    phone     TEXT,
    yq        TEXT,
    bz        TEXT,
    jm        TEXT,
    add_time  TEXT
);

CREATE INDEX fish_qyid ON fish (qyid);
CREATE INDEX qy_qy ON qy (qy);
