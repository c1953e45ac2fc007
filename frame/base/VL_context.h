#pragma once

class TdataMain;
class TGlobalSettings;
class TQuestionnaire;
class TVeloraFrame;

// The program's single instances, as start-up hands them to every feature's Connect...: the main
// window seen through the frame's interface, the data module, the settings and the questionnaire
// object (open or not). It holds references only, so a copy names the same objects; all of them
// outlive every handler and window that the features make.
struct TVeloraContext
{
    TVeloraFrame& frame;
    TdataMain& data;
    TGlobalSettings& settings;
    TQuestionnaire& questionnaire;
};
