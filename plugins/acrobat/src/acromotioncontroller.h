// The Acrobat plug-in's event layer on the client message window (the self-contained
// form of the framework's window): raw words from the driver become CAcroEvent records,
// scaled by the translation and rotation speed factors, filtered, and handed to the
// subclass's OnMotion and OnButton.
//
// Lifecycle, on the host's user-interface thread: construct -> Open (windows made,
// registered with the driver; connected) -> events -> Stop (a last zero event) ->
// Destroy -> destructor.
#pragma once
#include "kvoframework/kvomsgwindow.h"
#include "acroevent.h"

class CAcroMotionController : public CKvoMsgWindow {
public:
    CAcroMotionController();
    ~CAcroMotionController() override;

    // The driver's port reply arrived. 1.
    LRESULT OnPortReply() override;
    // Only while connected: decoded, scaled, filtered, then OnMotion.
    LRESULT OnRawMotion(WPARAM translation, LPARAM rotation) override;
    // A button event, filtered, then OnButton; the second word is not used.
    LRESULT OnRawButton(WPARAM button, LPARAM bits) override;
    virtual LRESULT OnMotion(const CAcroEvent& event) = 0;
    virtual LRESULT OnButton(const CAcroEvent& event) = 0;
    // A zero event through the event filter, then OnMotion.
    virtual void OnMotionStopped();
    // Nonzero lets the event through. 1.
    virtual BOOL FilterEvent(CAcroEvent& event);
    virtual BOOL FilterButton(CAcroEvent& event);

    // Makes the windows under the host's main window; connected when they were made.
    BOOL Open(HINSTANCE instance, HWND hostWindow);
    // When connected: no longer, and the motion stops.
    void Stop();

    BOOL IsConnected() const { return m_connected != 0; }
    float GetBaseScale() const { return m_baseScale; }
    float GetTransScale() const { return m_transScale; }
    float GetRotScale() const { return m_rotScale; }

protected:
    int32_t m_connected;
    float m_baseScale;
    float m_transScale;
    float m_rotScale;
};
