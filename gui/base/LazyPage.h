#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

// Holds a page of a tabbed area that is built only when it is first shown (or first
// asked for): opening the editor then builds only the pages the user sees. The page
// fills the holder; `make` builds and binds it, `onBuilt` (optional) runs once the page
// sits in the holder, inside the editor, to take what it shows from there. Message
// thread only.
template <class Page>
class VykLazyPage : public juce::Component
{
public:
    explicit VykLazyPage (std::function<std::unique_ptr<Page>()> make, std::function<void (Page&)> built = nullptr)
        : factory (std::move (make)), onBuilt (std::move (built))
    {
        setInterceptsMouseClicks (false, true);
    }

    // The page, built now if it was not yet.
    Page& get()
    {
        if (page == nullptr)
        {
            page = factory();
            page->setBounds (getLocalBounds());
            addAndMakeVisible (*page);
            if (onBuilt != nullptr)
                onBuilt (*page);
        }
        return *page;
    }

    Page* getIfBuilt() const noexcept { return page.get(); }

    // While false, showing the holder builds nothing (an owner that is still choosing
    // the page to show); true builds the page at once when the holder is visible.
    void setBuildWhenShown (bool b)
    {
        buildWhenShown = b;
        if (b && isVisible())
            get();
    }

    void visibilityChanged() override
    {
        if (buildWhenShown && isVisible())
            get();
    }

    void resized() override
    {
        if (page != nullptr)
            page->setBounds (getLocalBounds());
    }

private:
    std::function<std::unique_ptr<Page>()> factory;
    std::function<void (Page&)> onBuilt;
    std::unique_ptr<Page> page;
    bool buildWhenShown = true;

    JUCE_DECLARE_NON_COPYABLE (VykLazyPage)
};
