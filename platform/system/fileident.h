#pragma once

#include <QString>

namespace vl {

// The file identification string that heads (and, for some formats, ends) every file of the
// system's own formats: questionnaire export, graphic and graphic block files, response files,
// the questionnaire file's identification key and the hidden field of the response form.
// 25 letters, digits and dashes; a file whose string differs is rejected.
inline const QString& fileIdentification()
{
    static const QString id = QStringLiteral("VELORA-SURVEY-FILE-V1-KRV");
    return id;
}

} // namespace vl
