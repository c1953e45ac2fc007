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
};

// A record from a name, a legend, the labels and the count texts; each value is the whole
// number the count text starts with, 0 when it starts with none. The lists are not kept.
TVLGraphicRecord makeGraphicRecord(const QString& name, const QString& legend, const QStringList& labels,
                                   const QStringList& counts);

// The value of a count text for drawing: its leading whole number, 0 without one; a number too
// large for 32 bits is held at the nearest 32-bit value.
qint32 countValue(const QString& count);
