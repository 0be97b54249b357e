#include "ui/options/Language.h"

namespace qv {

void ApplyLanguage(QWidget *window, Prompter &prompter)
{
    // The slang texts arrive with the options area.
    (void)window;
    (void)prompter;
}

}  // namespace qv
