/*
 * Registers all route groups on one router in a fixed order. Order matters because Router::find
 * returns the first route whose pattern and method match, so earlier groups win where patterns
 * overlap. Some groups feed others: the app routes' result goes to the workflow routes. The
 * workflow result and a job store made from the backend go to the job routes, and the task routes
 * get the same store.
 */
#include "emulator/route_groups.h"

#include "emulator/admin_routes.h"
#include "emulator/app_routes.h"
#include "emulator/archive_routes.h"
#include "emulator/control_routes.h"
#include "emulator/data_import_routes.h"
#include "emulator/data_job_routes.h"
#include "emulator/identity_routes.h"
#include "emulator/image_routes.h"
#include "emulator/job_routes.h"
#include "emulator/member_routes.h"
#include "emulator/notebook_routes.h"
#include "emulator/project_lifecycle_routes.h"
#include "emulator/project_routes.h"
#include "emulator/task_routes.h"
#include "emulator/user_routes.h"
#include "emulator/workflow_routes.h"

namespace emulator {

void registerRouteGroups(Router& router, Backend& backend) {
  registerControlRoutes(router, backend);
  registerIdentityRoutes(router, backend);
  registerAdminRoutes(router, backend);
  registerProjectRoutes(router, backend);
  registerProjectLifecycleRoutes(router, backend);
  registerUserRoutes(router, backend);
  registerMemberRoutes(router, backend);
  // App routes are registered first because their result is an argument of registerWorkflowRoutes.
  const auto workflows =
      registerWorkflowRoutes(router, backend, registerAppRoutes(router, backend));
  registerImageRoutes(router, backend);
  registerNotebookRoutes(router, backend);
  registerDataJobRoutes(router, backend);
  registerDataImportRoutes(router, backend);
  registerArchiveRoutes(router, backend);
  // A single job store is shared by the job and task routes.
  const auto jobs = makeJobStore(backend);
  registerJobRoutes(router, backend, jobs, workflows);
  registerTaskRoutes(router, backend, jobs);
}

}  // namespace emulator
