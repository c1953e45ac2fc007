#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include "frame/model/VL_class.h"

namespace vltest {

// The wizard's data for a questionnaire of two questions with its owner, host, context and goal,
// its core folder at coreFolder; the System and Sessions folders are made first, as the wizard does.
inline TQuestionnaireWizardData sampleWizardData(const QString& name, const QString& coreFolder)
{
    TQuestionnaireWizardData w;
    w.questionnaireName = name;
    w.folderCoreFiles = coreFolder;
    w.folderSystemFiles = coreFolder + QStringLiteral("/System");
    w.folderSessionsBase = coreFolder + QStringLiteral("/Sessions");
    for (const QString& folder : {w.folderCoreFiles, w.folderSystemFiles, w.folderSessionsBase})
        QDir().mkpath(folder);
    w.contacts = QStringList{
        "Ann",         "B",           "Smith", "Female", "1 Main St",     "1000",           "Springfield",
        "Utopia",      "555-1",       "555-2", "555-3",  "ann@a.example", "ann@b.example",  "ann.example",
        "Acme",        "Shelbyville", "777-1", "777-2",  "777-3",         "acme@a.example", "acme@b.example",
        "acme.example"};
    w.contextText = QStringLiteral("Why we ask\nSecond line");
    w.goalText = QStringLiteral("What we learn");
    w.questionIndicators = QStringList{"Q1", "Q2"};
    w.chosenQuestions = QStringList{"How old are you?", "Where do you live?"};
    w.chosenDescriptions = QStringList{"Age", "Town"};
    w.chosenTypes = QStringList{"N", "C"};
    w.chosenAnswerFiles = QStringList{"", ""};
    return w;
}

} // namespace vltest
