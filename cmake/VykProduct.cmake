# The product name, which names the built plug-ins and what an install puts in place:
# read by the build and, without a build tree, by scripts/uninstall.sh.
set(VYK_PRODUCT_NAME "VYK-Marquill2_free")
