#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One series of a chart: a title with its prefix, and one label and one value per point.
class TVLGraphicRecord
{
public:
    QString Name;   // prefix of the series title when the chart window joins titles
    QString Legend; // the series title
    QStringList Labels;
    QList<qint32> Values; // as many as Labels
    // Where each point stands among the chart's categories, ascending, for a record with gaps (a
    // pillar has no point for a block without an answer at its position); empty: point k at k.
    QList<qint32> Positions;
    // The categories the record spans, gaps included; never fewer than its points reach.
    qint32 PositionCount = 0;
};

// A record from a name, a legend, the labels and the count texts; each value is the whole
// number the count text starts with, 0 when it starts with none. The lists are not kept.
TVLGraphicRecord makeGraphicRecord(const QString& name, const QString& legend, const QStringList& labels,
                                   const QStringList& counts);

// A record with gaps: point k stands at category positions[k] of positionCount categories.
TVLGraphicRecord makeGraphicRecord(const QString& name, const QString& legend, const QStringList& labels,
                                   const QStringList& counts, const QList<qint32>& positions,
                                   qint32 positionCount);

// The value of a count text for drawing: its leading whole number, 0 without one; a number too
// large for 32 bits is held at the nearest 32-bit value.
qint32 countValue(const QString& count);
