#include <string>

#include "app/Demo.h"
#include "platform/NativeMessageBox.h"

int main()
{
    const DemoServices services = DemoServices::system();
    const std::string problem = DemoServices::displayProblem();
    if (!problem.empty()) {
        services.messageBox->show("Helper::Exception", problem);
        return Demo::EXIT_EXCEPTION;
    }
    return Demo(services).run();
}
