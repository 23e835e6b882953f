// Linked into every test program: libraries are never unloaded, so that the
// leak checker can name the system library (Mesa's driver, say) behind an
// allocation it reports and the suppressions file can match it by name.
extern "C" int dlclose(void *handle)
{
	(void)handle;
	return 0;
}
