#pragma once

#include <span>
#include <unordered_map>
#include <vector>
#include <QAbstractTableModel>
#include <QString>

#include "analysis/model/VL_outfile.h"
#include "platform/system/progress.h"

class QIODevice;
class TVLAnalyse;

// The cells of the result grid: a title row, then one row per grouped record and one per break,
// in the normal or the extended column set. Cells are made from the records when shown, so a
// grid of a million records costs a few bytes a row; a cell the user edits keeps its new text.
// The engine must outlive the model.
class TVLGridModel : public QAbstractTableModel
{
public:
    TVLGridModel(const TVLAnalyse& analysis, bool extended, QString separator, QObject* parent = nullptr);

    // Rows and columns of the cells below the title row.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A cell as it now stands; row 0 is the title row, so the grid holds rowCount() + 1 rows.
    QString cell(int row, int column) const;
    bool isSeparatorRow(int row) const;

    // Every row from the titles to the last, every cell quoted (a quote inside doubled), "," between
    // the cells and CR LF after each row. False when a write failed.
    // The progress counts the rows written; a Cancel throws vl::Cancelled.
    bool WriteCsv(QIODevice& device, vl::Progress& progress = vl::noProgress()) const;
    // The same to a file, written whole; false (old file intact) when it cannot be written. A
    // Cancel leaves the old file as it was, or no file where there was none.
    bool SaveCsv(const QString& path, vl::Progress& progress = vl::noProgress()) const;

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    const TVLAnalyse& m_analysis;
    std::span<const TVLOutputColumn> m_columns;
    QString m_separator;
    // Per grid row below the titles: the record's index, or -1 for a break row.
    std::vector<qint32> m_rows;
    std::unordered_map<quint64, QString> m_edits;
};
