#include "shell/ShellServices.h"

CShellServices& GetShellServices()
{
    static CShellServices services;
    return services;
}
