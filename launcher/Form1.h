// The launcher's one window: its description, its controls and its event
// procedures.
#pragma once

#include "toolkit.h"

class Form1 final : public tk::Handler {
public:
    // Control indexes: the position in the control table, which is also the
    // tab order.
    enum Index : int {
        kPicture1, kPicture2, kPicture3, kCommand2, kPicture4, kPicture5, kPicture6, kPicture7,
        kPicture8, kPicture9, kPicture10, kPicture11, kPicture12, kPicture13, kPicture14,
        kPicture15, kControlCount
    };

    static const tk::ControlSpec kControls[kControlCount];
    static const tk::FormSpec kSpec;

    // Which procedure answers which event; nothing else has one.
    struct Binding {
        int control;  // an Index, or tk::kWindow for the window itself
        tk::Event event;
        void (*procedure)(Form1& form, const tk::MouseArgs& args);
    };
    static const Binding kEvents[];
    static const int kEventCount;

    explicit Form1(tk::Host& host);

    bool Handles(int control, tk::Event event) const override;
    void Raise(int control, tk::Event event, const tk::MouseArgs& args) override;

    // Event procedures.
    void Form_Load();
    void Form_MouseMove(int Button, int Shift, float X, float Y);
    void Command2_Click();
    void Picture3_Click();
    void Picture3_MouseMove(int Button, int Shift, float X, float Y);
    void Picture4_Click();
    void Picture4_MouseMove(int Button, int Shift, float X, float Y);
    void Picture7_Click();
    void Picture7_MouseMove(int Button, int Shift, float X, float Y);
    void Picture10_Click();
    void Picture10_MouseMove(int Button, int Shift, float X, float Y);
    void Picture13_Click();
    void Picture13_MouseMove(int Button, int Shift, float X, float Y);

    // Gives the four option buttons the pictures that mark the two choices.
    void MarkChoices();
    // Takes the two choices from Preset.dat; false when the file could not be read whole.
    bool ReadSettings();
    // Writes the two choices to Preset.dat; a failure is dropped.
    void SaveSettings();

    const tk::Control Picture1, Picture2, Picture3, Command2, Picture4, Picture5, Picture6,
        Picture7, Picture8, Picture9, Picture10, Picture11, Picture12, Picture13, Picture14,
        Picture15;

private:
    // A file of the launcher: its folder, a backslash and the name.
    std::wstring LauncherFile(const wchar_t* name);

    tk::Host& host_;
};
