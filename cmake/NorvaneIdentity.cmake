# Who and where the program is, for its desktop integration and its package: the application ID
# (the names of the desktop entry, the AppStream metainfo, the MIME entry and the icons), the
# homepage, and the maintainer named in the package and its changelog.
set(NORVANE_APP_ID io.github.norvane.norvane)
set(NORVANE_HOMEPAGE "https://github.com/norvane/norvane" CACHE STRING
    "Homepage of the project (metainfo, package, copyright file); screenshots are found under it")
set(NORVANE_PACKAGE_MAINTAINER "Norvane developers <norvane@users.noreply.github.com>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
