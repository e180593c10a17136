#pragma once

// The table bench_engine prints: for each case the program's figure beside
// its floor's, as pairs taken back to back, shown by the median pair.

#include <QList>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <optional>

// Pairs of figures for one case, the program's and its floor's, each pair
// taken back to back: this machine's speed drifts over minutes, and a pair
// sees the same machine. A case is shown by its median pair: the one whose
// ratio is the median of the pairs' ratios.
struct Pairs {
    QList<double> program;
    QList<double> floor;

    void add(double programFigure, double floorFigure)
    {
        program.append(programFigure);
        floor.append(floorFigure);
    }
    static double median(QList<double> values)
    {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? 0 : values.at(values.size() / 2);
    }
    double ratio(qsizetype i) const { return floor.at(i) > 0 ? program.at(i) / floor.at(i) : 0; }
    qsizetype medianPair() const
    {
        QList<qsizetype> order;
        for (qsizetype i = 0; i < program.size(); ++i)
            order.append(i);
        std::sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) { return ratio(a) < ratio(b); });
        return order.value(order.size() / 2, -1);
    }
};

struct Line {
    Line(QString what, const Pairs &pairs, QString unit, QString floorMeaning,
         std::optional<double> limit = std::nullopt)
        : what(std::move(what)), unit(std::move(unit)), floorMeaning(std::move(floorMeaning)), limit(limit)
    {
        const qsizetype i = pairs.medianPair();
        if (i >= 0) {
            program = pairs.program.at(i);
            floor = pairs.floor.at(i);
            ratio = pairs.ratio(i);
        }
    }
    QString what;
    double program = 0;
    double floor = 0;
    double ratio = 0;
    QString unit;
    QString floorMeaning;
    std::optional<double> limit; // the ratio's target, where there is one
};

inline QString cell(double v, const QString &unit)
{
    return unit == QLatin1String("ms") ? QString::number(v, 'f', v < 10 ? 2 : 0) + QStringLiteral(" ms")
                                       : QString::number(v, 'f', 2) + QLatin1Char(' ') + unit;
}

class Comparison {
public:
    void add(Line line) { m_lines.append(std::move(line)); }
    void print(QTextStream &out) const
    {
        out << "| Case | Program | Floor | Floor is | Ratio | Target | Met |\n"
               "|---|---:|---:|---|---:|---:|:-:|\n";
        for (const Line &l : m_lines) {
            const double ratio = l.ratio;
            out << "| " << l.what << " | " << cell(l.program, l.unit) << " | " << cell(l.floor, l.unit) << " | "
                << l.floorMeaning << " | " << QString::number(ratio, 'f', 2) << " | "
                << (l.limit ? QStringLiteral("≤ %1").arg(*l.limit) : QStringLiteral("–")) << " | "
                << (l.limit ? (ratio <= *l.limit ? "yes" : "**no**") : "") << " |\n";
        }
    }

private:
    QList<Line> m_lines;
};
