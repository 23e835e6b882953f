// What the tests of the resource manager and the fonts share: the platform's
// picture and font add-ons started, and releasing what a test left with the
// resource manager.
#ifndef TESTS_SUPPORT_RESOURCES_H
#define TESTS_SUPPORT_RESOURCES_H

// Starts the platform library with the add-ons that every kind of resource
// loads through (pictures, fonts, TrueType fonts); a failure fails the test
// at once.
void start_resource_addons(void);

// Frees every record of the resource manager, newest first: a record whose
// owner still holds its object through qvf_destroy_resource (which must
// succeed, or the test fails), one whose owner was cleared by itself. The
// next test starts with no records, whatever this one left behind.
void release_all_resources(void);

#endif
