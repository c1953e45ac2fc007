#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include "responses/model/VL_interfacepage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TGlobalSettings;
class TQuestionnaire;
class TdataMain;
struct TInterfaceSavePlace;
struct TVeloraContext;

// The interface dialog: generates the HTML response interface of the open questionnaire with
// the chosen title, colours, font, headings and post address, and saves it, shows it in the
// browser, hands it to the hand editor, or starts Velresp on it.
class TformRespInterface : public QDialog
{
    Q_OBJECT

public:
    TformRespInterface(const TVeloraContext& context, QWidget* owner);
    ~TformRespInterface() override;

    // The lines of the page generated last.
    QStringList htmlLines;
    // The temporary files of View, Edit and the editor's View; deleted when the dialog closes.
    QStringList temporaryFiles;

    // The choices of the controls.
    TInterfaceOptions interfaceOptions() const;
    // Generates the page into htmlLines and writes it to the path; true when the file was
    // written. A failure is shown and reported as false.
    bool createInterfaceFile(const QString& path);

    void RzBitBtnCreateClick();
    void RzBitBtnViewClick();
    void RzBitBtnEditClick();
    void RzBitBtnStartVelrespClick();
    void CheckBoxUseFontNameClick();
    // Deletes the temporary files; failures are ignored.
    void FormClose();

    void done(int result) override;

    // Where a page is saved: the Velresp folder, proposing the open questionnaire's name.
    TInterfaceSavePlace savePlace() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* GroupBoxGeneral = nullptr;
    QLineEdit* EditPageTitle = nullptr;
    QLabel* LabelFontName = nullptr;
    QComboBox* RzFontComboBoxFontName = nullptr;
    QCheckBox* CheckBoxUseFontName = nullptr;
    QComboBox* ColorBoxFont = nullptr;
    QComboBox* ColorBoxBackground = nullptr;
    QGroupBox* GroupBoxReturnAddress = nullptr;
    QLineEdit* EditURL = nullptr;
    QSpinBox* RzNumericEditPort = nullptr;
    QGroupBox* GroupBoxFirstHeading = nullptr;
    QLineEdit* EditText1 = nullptr;
    QComboBox* ColorBoxColor1 = nullptr;
    QComboBox* ComboBoxSize1 = nullptr;
    QComboBox* ComboBoxAlignment1 = nullptr;
    QCheckBox* CheckBoxInclude1 = nullptr;
    QGroupBox* GroupBoxSecondHeading = nullptr;
    QLineEdit* EditText2 = nullptr;
    QComboBox* ColorBoxColor2 = nullptr;
    QComboBox* ComboBoxSize2 = nullptr;
    QComboBox* ComboBoxAlignment2 = nullptr;
    QCheckBox* CheckBoxInclude2 = nullptr;
    QPushButton* RzBitBtnCreate = nullptr;
    QPushButton* RzBitBtnView = nullptr;
    QPushButton* RzBitBtnEdit = nullptr;
    QPushButton* RzBitBtnStartVelresp = nullptr;
    QPushButton* RzBitBtnClose = nullptr;

    void build();
    void buildGeneral(const TInterfaceOptions& defaults);
    void buildReturnAddress(const TInterfaceOptions& defaults);
    void buildButtons();

    TdataMain& m_data;
    const TGlobalSettings& m_settings;
    const TQuestionnaire& m_questionnaire;
    bool m_centred = false;
};

// The colour a colour box shows.
TColor colorBoxColor(const QComboBox* box);
// Selects the colour in a colour box; false when the box does not offer it.
bool setColorBoxColor(QComboBox* box, TColor color);
