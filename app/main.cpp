#include "app/Demo.h"

int main()
{
    const DemoServices services = DemoServices::system();
    return Demo(services).run();
}
