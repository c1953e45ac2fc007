#pragma once

#include <QList>
#include <QString>

#include "authoring/model/VL_wizardmodel.h"
#include "frame/model/VL_data.h"
#include "platform/dataset/clientdataset.h"

namespace vltest {

// Writes a question file at path with the given entries, in order, through the data module's
// question table, which is left closed and without a file name.
inline void writeQuestionFile(TdataMain& data, const QString& path, const QList<TQuestionEntry>& entries)
{
    vl::ClientDataSet& table = *data.cdsTableQuestions;
    table.setFileName(path);
    table.createDataSet();
    table.setLogChanges(false);
    {
        const TdataMain::QuietNewRecords quiet(data);
        for (const TQuestionEntry& e : entries)
            table.appendRecord({e.indicator, e.question, e.description, e.type, e.answerFile});
    }
    table.saveToFile();
    table.close();
    table.setFileName(QString());
}

} // namespace vltest
