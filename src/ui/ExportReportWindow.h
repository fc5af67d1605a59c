#pragma once

#include "ui/DialogButtonLF.h"
#include "ui/Icon.h"
#include "ui/MultiLineText.h"
#include "ui/WindowComponent.h"

/**
    Reports a batch operation item by item: a summary line with an information icon, a two-column list of (item,
    reason) pairs, each shown whole however long (wrapped to the column's width), and "OK", which closes the window the
   way its close button would. The window only shows what it is given; its owner shows it (veiled, mode 2) and deletes
   it. Message thread only.
*/
class ExportReportWindow : public WindowComponent
{
public:
    /** One skipped or failed item and why. */
    struct Entry
    {
        juce::String item;
        juce::String reason;
    };

    /** The two-column list with its headers; the rows scroll vertically. */
    class ItemList : public juce::Component
    {
    public:
        /** The rows: one label per entry and column. */
        class ListComp : public juce::Component
        {
        public:
            /** A cell: its text wrapped to its width, whole; its tooltip holds the text when it takes more than one
                line. */
            class ListLabel : public MultiLineText
            {
            public:
                explicit ListLabel (const juce::String& text);
                void lookAndFeelChanged() override;
                void resized() override;

            private:
                void updateTooltip();
                JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListLabel)
            };

            explicit ListComp (float columnRatio);

            /** Replaces all rows. */
            void setRows (const juce::StringArray& leftTexts, const juce::StringArray& rightTexts);
            void setEntries (const juce::Array<Entry>& entries);

            int getNumRows() const noexcept { return leftLabels.size(); }
            int getColumnWidth() const noexcept { return columnWidth; }
            ListLabel* getLabel (int row, bool right) const noexcept;
            /** The height the rows take at the present width: each row as high as its taller cell's text. */
            int getContentHeight() const noexcept { return contentHeight; }

            /** Places the rows for the present width. */
            void resized() override;

        private:
            juce::OwnedArray<ListLabel> leftLabels, rightLabels;
            int columnWidth = 0;
            int contentHeight = 0;
            float ratio;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListComp)
        };

        ItemList (const juce::String& leftHeader, const juce::String& rightHeader, float columnRatio);

        ListComp& getRows() noexcept { return rows; }
        juce::Viewport& getViewport() noexcept { return viewport; }

        void lookAndFeelChanged() override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Label leftHeader, rightHeader;
        juce::Viewport viewport;
        ListComp rows;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemList)
    };

    /** windowTitle names the operation reported on ("Export", "Import"). */
    ExportReportWindow (const juce::String& message, const juce::Array<Entry>& entries,
                        const juce::String& windowTitle = "Export");
    ~ExportReportWindow() override;

    juce::String getMessage() const { return messageLabel.getText(); }
    ItemList& getItemList() noexcept { return itemList; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    /** The information drawing: a filled circle with an "i" cut out. */
    static std::unique_ptr<juce::Drawable> createInformationIcon();

    void lookAndFeelChanged() override;
    void resized() override;
    void getContentSize (int& width, int& height) override;

private:
    DialogButtonLF buttonLookAndFeel;
    Icon informationIcon;
    juce::Label messageLabel;
    ItemList itemList;
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportReportWindow)
};
