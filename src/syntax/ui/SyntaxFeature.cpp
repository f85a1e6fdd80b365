// Colouring by file type joins the main window before the documents feature, so that the stored
// filters are loaded when the file-dialog filter is built.

#include "app/Feature.h"
#include "app/MainWindow.h"
#include "syntax/ui/SyntaxController.h"

KALMO_FEATURE(SyntaxColouring, 190)
{
    auto* controller = new kalmo::syntax::SyntaxController(ctx.window);
    controller->registerCommands(ctx.commands);
}
