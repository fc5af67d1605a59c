#pragma once

#include <gtest/gtest.h>

#include "browser/FilterComp.h"
#include "support/MessageLoop.h"

/** The steps a user takes in a browser's Filter pane, through its menus and name dialogs. Each runs the message loop
    a little after, so that the browser saves the edit, or keeps it and tells why. */
namespace FilterPaneSteps
{
/** Types the text into the pane's open name dialog and answers OK. */
inline void answer (FilterComp& pane, Vq7::InputTextWindow* dialog, const juce::String& text)
{
    ASSERT_NE (dialog, nullptr) << text;
    dialog->getTextField().setText (text);
    pane.alertWindowAnswer (dialog, Vq7::AlertWindow::okButton);
    MessageLoop::pump();
}

inline void addGroup (FilterComp& pane, const juce::String& name)
{
    pane.showNewGroupDialog();
    answer (pane, pane.getNewGroupDialog(), name);
}

inline void renameGroup (FilterComp& pane, const juce::String& from, const juce::String& to)
{
    pane.createGroupMenu (from);
    pane.groupMenuResult (1); // "Rename"
    answer (pane, pane.getRenameGroupDialog(), to);
}

inline void removeGroup (FilterComp& pane, const juce::String& name)
{
    pane.createGroupMenu (name);
    pane.groupMenuResult (2); // "Remove"
    MessageLoop::pump();
}

/** "Remove" in the tag's menu: the tag leaves its group. */
inline void removeTag (FilterComp& pane, const juce::String& tag)
{
    pane.createTagMenu (tag);
    pane.tagMenuResult (2);
    MessageLoop::pump();
}

/** "Move to" in the tag's menu. */
inline void moveTag (FilterComp& pane, const juce::String& tag, const juce::String& groupName)
{
    pane.createTagMenu (tag);
    pane.tagMenuResult (100 + pane.getDesign().groupNames().indexOf (groupName));
    MessageLoop::pump();
}
} // namespace FilterPaneSteps
